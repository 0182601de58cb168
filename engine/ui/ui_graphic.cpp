/*
 * Runs the opacity fades of UI graphics and turns their shapes into batched triangles.
 * Cross_Fade_Alpha records a fade and lists the graphic with the UI system, and Advance_Fade moves
 * it one step per call until the target is reached. Disabling or destroying the graphic, or
 * setting its opacity at once, takes a running fade off that list, while Advance_Fade only clears
 * fading_. The mesh builder is separate: it maps local points to pixels and groups vertices by
 * image and clip.
 */
#include "engine/ui/ui_graphic.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void UI_Graphic::Reflect(Fields& f) {
    f.Field("Color", Color).Field("Raycast_Target", Raycast_Target);
}

void UI_Graphic::Awake() {
    rect_ = &Rect_Transform::Of(Game_Object());
    // The first graphic to wake claims the rectangle; a later one leaves that link alone, which is
    // why On_Destroy clears it only if it points to this graphic.
    if (!rect_->Graphic()) rect_->Attach_Graphic(this);
}

void UI_Graphic::On_Disable() {
    if (fading_) {
        fade_alpha_ = fade_to_;
        fading_ = false;
        if (auto* ui = World().Get_System<UI_System>()) ui->Untrack_Fade(*this);
    }
}

void UI_Graphic::On_Destroy() {
    // Only a fading graphic is listed; the others skip the search.
    if (fading_)
        if (auto* ui = World().Get_System<UI_System>()) ui->Untrack_Fade(*this);
    if (rect_ && rect_->Graphic() == this) rect_->Attach_Graphic(nullptr);
}

UI_System* UI_Graphic::System() const {
    return &UI_System::Of(World());
}

void UI_Graphic::Cross_Fade_Alpha(float target, float duration, bool ignore_time_scale) {
    target = std::clamp(target, 0.0f, 1.0f);
    // Written as a negated comparison so that a NaN duration also sets the opacity at once.
    if (!(duration > 0.0f) || !Is_Live()) {
        fade_alpha_ = target;
        if (fading_) {
            fading_ = false;
            if (auto* ui = World().Get_System<UI_System>()) ui->Untrack_Fade(*this);
        }
        return;
    }
    // Must be read before anything changes fade_alpha_: a fade from 1 to 0 interrupted at 0.4 goes
    // on from 0.4 without a jump.
    fade_from_ = fade_alpha_;
    fade_to_ = target;
    fade_duration_ = duration;
    fade_elapsed_ = 0.0f;
    fade_unscaled_ = ignore_time_scale;
    fade_start_frame_ = World().Time().Frame_Count;
    // A graphic that is already fading is still listed, so a replaced fade must not list it twice.
    if (!fading_) {
        fading_ = true;
        System()->Track_Fade(*this);
    }
}

void UI_Graphic::Advance_Fade(float scaled_dt, float unscaled_dt, long long frame) {
    if (!fading_ || frame == fade_start_frame_) return;
    fade_elapsed_ += fade_unscaled_ ? unscaled_dt : scaled_dt;
    const float t = std::min(fade_elapsed_ / fade_duration_, 1.0f);
    fade_alpha_ = fade_from_ + (fade_to_ - fade_from_) * t;
    if (t >= 1.0f) {
        // The interpolation can round to slightly beside the target, so the last step stores it
        // exactly.
        fade_alpha_ = fade_to_;
        fading_ = false;
    }
}

// ---------------------------------------------------------------- mesh builder

void UI_Mesh_Builder::Triangle(const Image_Data* image, vec2 a, vec2 b, vec2 c, vec2 uva, vec2 uvb, vec2 uvc,
                               vec4 color) {
    UI_Draw_List& l = *List;
    std::vector<UI_Batch>& batches = Batches ? *Batches : l.Batches;
    // Neighbouring triangles with the same image and clip share a batch. The size test comes
    // first, so back() is never called on an empty list and batches below the floor are not
    // extended.
    if (batches.size() <= Batch_Floor || batches.back().Image != image || batches.back().Clip != Clip) {
        UI_Batch batch;
        batch.Image = image;
        batch.Clip = Clip;
        // Vertices go to List even when Batches points elsewhere, so this index counts List's
        // vertices.
        batch.First_Vertex = static_cast<std::uint32_t>(l.Vertices.size());
        batches.push_back(batch);
    }
    l.Vertices.push_back({UI_Apply(Local_To_Pixels, a), uva, color});
    l.Vertices.push_back({UI_Apply(Local_To_Pixels, b), uvb, color});
    l.Vertices.push_back({UI_Apply(Local_To_Pixels, c), uvc, color});
    batches.back().Vertex_Count += 3;
}

void UI_Mesh_Builder::Quad(const Image_Data* image, const UI_Rect& r, vec2 uv_min, vec2 uv_max, vec4 color) {
    // Local y grows up while image v grows down: the rect's top takes uv_min.y.
    const vec2 tl{r.Min.x, r.Max.y}, tr = r.Max, br{r.Max.x, r.Min.y}, bl = r.Min;
    const vec2 uv_tl = uv_min, uv_tr{uv_max.x, uv_min.y}, uv_br = uv_max, uv_bl{uv_min.x, uv_max.y};
    Triangle(image, tl, tr, br, uv_tl, uv_tr, uv_br, color);
    Triangle(image, tl, br, bl, uv_tl, uv_br, uv_bl, color);
}

}  // namespace engine
