/*
 * Runs a fixed pool in which slots_[i] holds the state of Texts[i]. Show_Gain and Show_Loss fill a
 * slot through Take_Slot and Start, Update ages the live ones, and Place turns an age into
 * position, scale and alpha. gain_slot_ remembers the text that the next close gain may add to.
 * Awake has to run first: until then slots_ is empty and both Show calls do nothing.
 */
#include "game/ui/floating_text.h"

#include <algorithm>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"

ENGINE_REGISTER_COMPONENT(Floating_Text);

namespace {
constexpr float Pop_Time = 0.12f;     // the first grow-and-settle, seconds
constexpr float Pop_Scale = 1.35f;    // how large a text pops in
constexpr float Hold_Share = 0.45f;   // of its life a text shows fully before it fades
constexpr float Edge_Margin = 0.15f;  // a loss's anchor keeps this share of the width from an edge
}  // namespace

void Floating_Text::Reflect(engine::Fields& f) {
    f.Field("Texts", Texts)
        .Field("Gain_Anchor", Gain_Anchor)
        .Field("Gain_Offset", Gain_Offset)
        .Field("Loss_Anchor", Loss_Anchor)
        .Field("Loss_Offset", Loss_Offset)
        .Field("Gain_Color", Gain_Color)
        .Field("Loss_Color", Loss_Color)
        .Field("Life", Life)
        .Field("Rise", Rise)
        .Field("Merge_Time", Merge_Time);
}

void Floating_Text::Check_Data(engine::Data_Check& check) const {
    if (Texts.empty()) check.Problem(*this, "Texts", "no texts: nothing can float");
    for (size_t i = 0; i < Texts.size(); ++i)
        if (!Texts[i]) check.Problem(*this, "Texts[" + std::to_string(i) + "]", "empty reference");
    if (!(Life > 0.0f)) check.Problem(*this, "Life", "must be above 0");
}

void Floating_Text::Awake() {
    // Empty references go before slots_ is sized, so the indices match and no later code has to
    // check a text for null.
    std::erase(Texts, nullptr);
    slots_.assign(Texts.size(), Slot{});
    for (engine::UI_Text* text : Texts) {
        // Grown once here, so the counters written in play fit their buffers.
        text->Set_Text("-0000000000");
        text->Set_Text("");
        text->Cross_Fade_Alpha(0.0f, 0.0f, false);
    }
}

// Returns the first free slot, or else the live one with the greatest age. It gives -1 only for an
// empty pool, which both callers rule out first.
int Floating_Text::Take_Slot() {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        if (slots_[i].Age < 0.0f) return i;
        if (oldest < 0 || slots_[i].Age > slots_[oldest].Age) oldest = i;
    }
    return oldest;
}

void Floating_Text::Start(int slot, int amount, bool gain, engine::vec2 anchor) {
    Slot& s = slots_[static_cast<size_t>(slot)];
    // The slot may be taken from the gain still being added to. Forgetting it here keeps a later
    // gain from adding to a loss's text.
    if (slot == gain_slot_) gain_slot_ = -1;
    s = Slot{0.0f, 0.0f, amount, gain, anchor, gain ? Gain_Offset : Loss_Offset};
    engine::UI_Text& text = *Texts[static_cast<size_t>(slot)];
    text.Color = gain ? Gain_Color : Loss_Color;
    text.Set_Number(amount, gain ? "+" : "-");
    Place(slot);
}

void Floating_Text::Show_Gain(int amount) {
    if (amount <= 0 || slots_.empty()) return;
    if (gain_slot_ >= 0) {
        Slot& s = slots_[static_cast<size_t>(gain_slot_)];
        // The age test is needed because Update frees an expired slot without touching gain_slot_.
        // Since_Add restarts at each gain, so with a Merge_Time of 0.35 gains at 0, 0.2 and 0.5 s
        // share one text.
        if (s.Age >= 0.0f && s.Since_Add < Merge_Time) {
            s.Amount += amount;
            s.Since_Add = 0.0f;
            // It waits where it popped while the row goes on, then rises and fades.
            s.Age = std::min(s.Age, Pop_Time);
            Texts[static_cast<size_t>(gain_slot_)]->Set_Number(s.Amount, "+");
            Place(gain_slot_);
            return;
        }
    }
    const int slot = Take_Slot();
    Start(slot, amount, true, Gain_Anchor);
    // Set after Start, which clears gain_slot_ when it reuses that same slot.
    gain_slot_ = slot;
}

void Floating_Text::Show_Loss(int amount, float x_share) {
    if (amount <= 0 || slots_.empty()) return;
    engine::vec2 anchor = Loss_Anchor;
    // NaN fails both comparisons and keeps Loss_Anchor. A share of 0.05 is moved to 0.15, and 0.98
    // to 0.85.
    if (x_share >= 0.0f && x_share <= 1.0f) anchor.x = std::clamp(x_share, Edge_Margin, 1.0f - Edge_Margin);
    Start(Take_Slot(), amount, false, anchor);
}

void Floating_Text::Clear() {
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        slots_[static_cast<size_t>(i)].Age = -1.0f;
        Place(i);
    }
    gain_slot_ = -1;
}

int Floating_Text::Live_Count() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Age >= 0.0f; }));
}

void Floating_Text::Update() {
    const float dt = World().Time().Delta_Time;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.Age < 0.0f) continue;
        s.Age += dt;
        s.Since_Add += dt;
        // An expired slot still goes through Place this once, which hides its text; later frames
        // skip it.
        if (s.Age >= Life) s.Age = -1.0f;
        Place(i);
    }
}

void Floating_Text::Place(int slot) {
    const Slot& s = slots_[static_cast<size_t>(slot)];
    engine::UI_Text& text = *Texts[static_cast<size_t>(slot)];
    if (s.Age < 0.0f) {
        text.Cross_Fade_Alpha(0.0f, 0.0f, false);
        return;
    }
    const float p = Life > 0.0f ? std::clamp(s.Age / Life, 0.0f, 1.0f) : 1.0f;
    // Halfway through its life a text has risen 1 - 0.25 = 0.75 of Rise, 90 units of 120.
    const float rise = Rise * (1.0f - (1.0f - p) * (1.0f - p));  // quick at first, then easing off
    // Falls evenly from 1 at Hold_Share to 0 at the end of life: p = 0.725 gives 1 - 0.275 / 0.55
    // = 0.5.
    const float alpha = p < Hold_Share ? 1.0f : 1.0f - (p - Hold_Share) / (1.0f - Hold_Share);
    // Shrinks from Pop_Scale to 1 over Pop_Time: at 0.06 s the scale is 1.35 - 0.35 * 0.5 = 1.175.
    const float pop = s.Age < Pop_Time ? Pop_Scale - (Pop_Scale - 1.0f) * (s.Age / Pop_Time) : 1.0f;
    engine::Rect_Transform& rect = text.Rect();
    rect.Anchor_Min = rect.Anchor_Max = s.Anchor;
    rect.Anchored_Position = s.Offset + engine::vec2(0.0f, rise);
    text.Transform().Set_Local_Scale(engine::vec3(pop, pop, 1.0f));
    text.Cross_Fade_Alpha(alpha, 0.0f, false);
}
