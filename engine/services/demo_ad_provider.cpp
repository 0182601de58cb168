/*
 * Plays a mock ad on a panel that is built once and then shown and hidden. Show sets the title,
 * activates the root and starts the countdown; the overlay's Update takes time off it and calls
 * End(true) at zero, while the close button calls End(false). End hides the panel and sends the
 * report for the kind that Show stored. The provider holds the overlay through references that it
 * tests before use, and the overlay holds a plain pointer back that the provider's destructor
 * clears.
 */
#include "engine/services/demo_ad_provider.h"

#include <cmath>
#include <cstdio>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {

namespace {

// Above any canvas a scene would give.
constexpr int Overlay_Sort_Order = 1 << 20;

// Both anchors are one point and the pivot is the middle, so the rectangle sits centred on that
// fraction of its parent: {0.5, 0.48} puts the countdown at half the width.
Rect_Transform& Place(Object& o, vec2 anchor, vec2 size) {
    Rect_Transform& r = Rect_Transform::Of(o);
    r.Anchor_Min = anchor;
    r.Anchor_Max = anchor;
    r.Pivot = {0.5f, 0.5f};
    r.Anchored_Position = {0.0f, 0.0f};
    r.Size_Delta = size;
    return r;
}

UI_Text& Add_Text(World& world, Object& parent, const char* name, vec2 anchor, vec2 size, float font_size) {
    Object& o = world.Create_Object(name, &parent);
    Place(o, anchor, size);
    UI_Text& t = o.Add_Component<UI_Text>();
    t.Font_Size = font_size;
    t.Raycast_Target = false;
    return t;
}

}  // namespace

void Demo_Ad_Overlay::Begin(float seconds) {
    seconds_left_ = seconds;
    // No countdown from zero up rounds to -1, so the next call writes the text whatever the last
    // ad left.
    shown_seconds_ = -1;
    shown_frame_ = World().Time().Frame_Count;
    Show_Seconds();
}

void Demo_Ad_Overlay::Show_Seconds() {
    // Rounded up, so 2.4 seconds left shows 3 and 0.2 shows 1; 0 appears when the time is over.
    const int whole = static_cast<int>(std::ceil(seconds_left_));
    if (whole == shown_seconds_ || !countdown_) return;
    shown_seconds_ = whole;
    // Changed once a second at most, into the text's kept buffer: no allocation.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", whole);
    countdown_->Set_Text(buf);
}

void Demo_Ad_Overlay::Update() {
    if (!provider_) return;
    const Clock& clock = World().Time();
    if (clock.Frame_Count == shown_frame_) return;
    seconds_left_ -= clock.Unscaled_Delta_Time;
    if (seconds_left_ <= 0.0f) {
        seconds_left_ = 0.0f;
        Show_Seconds();
        // Last, as a listener may ask for a new ad from inside the report and so restart this same
        // overlay; changing seconds_left_ afterwards would spoil its countdown.
        provider_->End(true);
        return;
    }
    Show_Seconds();
}

void Demo_Ad_Overlay::Close_Clicked() {
    if (provider_) provider_->End(false);
}

Demo_Ad_Provider::Demo_Ad_Provider(World& world, Demo_Ad_Durations durations)
    : world_(world), durations_(durations) {}

// The overlay outlives a provider that is replaced; it must not call back into this one.
Demo_Ad_Provider::~Demo_Ad_Provider() {
    if (Demo_Ad_Overlay* o = overlay_.Get()) o->provider_ = nullptr;
    if (Object* r = root_.Get()) world_.Destroy(*r);
}

bool Demo_Ad_Provider::Showing() const {
    const Object* r = root_.Get();
    return r && r->Active_Self();
}

Object* Demo_Ad_Provider::Overlay() const {
    return root_.Get();
}

void Demo_Ad_Provider::Show_Interstitial(std::string_view) {
    // A refused request leaves the running ad and its kind_ as they are.
    if (Showing()) {
        Report_Interstitial_Ended("busy");
        return;
    }
    Show(Kind::Interstitial);
}

void Demo_Ad_Provider::Show_Rewarded_Video(std::string_view) {
    if (Showing()) {
        Report_Rewarded_Ended("busy");
        return;
    }
    Show(Kind::Rewarded);
}

void Demo_Ad_Provider::Show(Kind kind) {
    kind_ = kind;
    // Built on the first ad and kept, hidden, for the next; built again if the World took it.
    if (!root_ || !overlay_) {
        Object& root = world_.Create_Object("Demo_Ad");
        UI_Canvas& canvas = root.Add_Component<UI_Canvas>();
        canvas.Sort_Order = Overlay_Sort_Order;
        Rect_Transform::Of(root);
        Demo_Ad_Overlay& overlay = root.Add_Component<Demo_Ad_Overlay>();
        overlay.provider_ = this;

        // Stretched over the whole canvas and touch-blocking: nothing beneath gets a touch.
        Object& panel = world_.Create_Object("Panel", &root);
        Rect_Transform::Of(panel).Set_Stretch();
        panel.Add_Component<UI_Image>().Color = {0.06f, 0.06f, 0.09f, 0.96f};

        overlay.title_ = &Add_Text(world_, panel, "Title", {0.5f, 0.62f}, {1000.0f, 160.0f}, 100.0f);
        overlay.title_->Wrap = false;
        overlay.countdown_ = &Add_Text(world_, panel, "Countdown", {0.5f, 0.48f}, {400.0f, 200.0f}, 160.0f);
        overlay.countdown_->Color = {1.0f, 0.8f, 0.2f, 1.0f};

        Object& close = world_.Create_Object("Close", &panel);
        Place(close, {0.88f, 0.94f}, {150.0f, 150.0f});
        close.Add_Component<UI_Image>().Color = {0.85f, 0.85f, 0.9f, 1.0f};
        close.Add_Component<UI_Button>().On_Click = Bind<&Demo_Ad_Overlay::Close_Clicked>(&overlay);
        UI_Text& x = Add_Text(world_, close, "Label", {0.5f, 0.5f}, {150.0f, 150.0f}, 90.0f);
        x.Color = {0.1f, 0.1f, 0.12f, 1.0f};
        x.Set_Text("X");

        root_ = &root;
        overlay_ = &overlay;
    }
    overlay_->title_->Set_Text(kind == Kind::Rewarded ? "Rewarded video" : "Ad");
    root_->Set_Active(true);
    overlay_->Begin(kind == Kind::Rewarded ? durations_.Rewarded : durations_.Interstitial);
}

void Demo_Ad_Provider::End(bool watched) {
    // A close click and a finished countdown can fall in the same frame; the second finds the
    // panel hidden and reports nothing.
    if (!Showing()) return;
    // Hidden before the report, so a listener that asks for the next ad at once is not refused as
    // busy.
    root_->Set_Active(false);
    if (kind_ == Kind::Rewarded)
        Report_Rewarded_Ended(watched ? "success" : "closed");
    else
        Report_Interstitial_Ended(watched ? "completed" : "closed");
}

}  // namespace engine
