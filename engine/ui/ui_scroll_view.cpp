/*
 * Scrolls a content rectangle inside a viewport by shifting its Anchored_Position. Drags and the
 * glide after them both go through Move_Content, which holds the content within its limits, while
 * the normalized setters compute a place directly. Bounds are worked out again on each call, so
 * nothing about the range is cached. Pointer events feed velocity_, and Advance uses it up once
 * dragging_ is off.
 */
#include "engine/ui/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Scroll_View);

void UI_Scroll_View::Reflect(Fields& f) {
    f.Field("Content", Content)
        .Field("Viewport", Viewport)
        .Field("Horizontal", Horizontal)
        .Field("Vertical", Vertical)
        .Field("Inertia", Inertia)
        .Field("Deceleration_Rate", Deceleration_Rate);
}

void UI_Scroll_View::Awake() {
    Rect_Transform& own = Rect_Transform::Of(Game_Object());
    if (!own.Scroll_View()) own.Attach_Scroll_View(this);
    Viewport_Rect().Clip_Children = true;
    UI_System::Of(World()).Add_Scroll_View(*this);
}

void UI_Scroll_View::On_Destroy() {
    if (auto* ui = World().Get_System<UI_System>()) ui->Remove_Scroll_View(*this);
    if (auto* r = Get_Component<Rect_Transform>(); r && r->Scroll_View() == this)
        r->Attach_Scroll_View(nullptr);
}

Rect_Transform& UI_Scroll_View::Viewport_Rect() const {
    return Viewport ? *Viewport : Rect_Transform::Of(Game_Object());
}

namespace {

// The content's bounds in its parent's (the viewport's) local space, before scale.
UI_Rect Content_Bounds(const Rect_Transform& content, const UI_Rect& viewport) {
    UI_Rect r;
    UI_Matrix m;
    // With an identity parent matrix, the third column of m is the content's offset in the
    // viewport's space. Adding it to r gives the bounds there: r from -50 to 50 with an offset of
    // 30 becomes -20 to 80.
    Rect_Transform::Layout_Child(viewport, UI_Matrix(1.0f), &content, content.Transform(), r, m);
    const vec2 t(m[2]);
    return UI_Rect{r.Min + t, r.Max + t};
}

}  // namespace

vec2 UI_Scroll_View::Scroll_Range() const {
    if (!Content) return vec2(0.0f);
    const UI_Rect v = Viewport_Rect().Rect();
    const UI_Rect c = Content_Bounds(*Content, v);
    return glm::max(c.Size() - v.Size(), vec2(0.0f));
}

vec2 UI_Scroll_View::Normalized_Position() const {
    if (!Content) return vec2(0.0f);
    const UI_Rect v = Viewport_Rect().Rect();
    const UI_Rect c = Content_Bounds(*Content, v);
    const vec2 range = glm::max(c.Size() - v.Size(), vec2(0.0f));
    vec2 n;
    // With a viewport from 0 to 100 and content 300 high, the range is 200: content min at -200
    // gives 1, the top, and at 0 gives 0, the bottom. An axis with nothing to scroll reports left
    // or top, matching where Set_Normalized_Position rests it.
    for (int a = 0; a < 2; ++a)
        n[a] = range[a] > 1e-4f ? std::clamp((v.Min[a] - c.Min[a]) / range[a], 0.0f, 1.0f)
                                : (a == 0 ? 0.0f : 1.0f);
    return n;
}

void UI_Scroll_View::Set_Normalized_Position(vec2 n) {
    if (!Content) return;
    const UI_Rect v = Viewport_Rect().Rect();
    const UI_Rect c = Content_Bounds(*Content, v);
    const vec2 range = glm::max(c.Size() - v.Size(), vec2(0.0f));
    for (int a = 0; a < 2; ++a) {
        // With nothing to scroll the content rests at the viewport's left or top edge.
        const float target_min = range[a] > 1e-4f ? v.Min[a] - std::clamp(n[a], 0.0f, 1.0f) * range[a]
                                                  : (a == 0 ? v.Min[a] : v.Max[a] - c.Size()[a]);
        // Adding the difference avoids working out anchors and pivot; it relies on the bounds
        // moving by the same amount as Anchored_Position.
        Content->Anchored_Position[a] += target_min - c.Min[a];
    }
}

void UI_Scroll_View::Set_Horizontal_Normalized_Position(float x) {
    Set_Normalized_Position({x, Normalized_Position().y});
}

void UI_Scroll_View::Set_Vertical_Normalized_Position(float y) {
    Set_Normalized_Position({Normalized_Position().x, y});
}

void UI_Scroll_View::Move_Content(vec2 delta) {
    if (!Content) return;
    if (!Horizontal) delta.x = 0.0f;
    if (!Vertical) delta.y = 0.0f;
    const UI_Rect v = Viewport_Rect().Rect();
    const UI_Rect c = Content_Bounds(*Content, v);
    const vec2 range = glm::max(c.Size() - v.Size(), vec2(0.0f));
    for (int a = 0; a < 2; ++a) {
        // An axis without movement is left alone, or the clamp below could shift content that was
        // placed outside the limits.
        if (delta[a] == 0.0f) continue;
        // Content min may go from v.Min - range (scrolled to the far end) to v.Min.
        const float lo = v.Min[a] - range[a];
        const float hi = v.Min[a];
        const float moved = std::clamp(c.Min[a] + delta[a], lo, hi);
        // Reaching a limit ends the glide on that axis only. With limits -200 and 0, content at
        // -190 moved by -30 stops at -200.
        if (moved == lo || moved == hi) velocity_[a] = 0.0f;
        Content->Anchored_Position[a] += moved - c.Min[a];
    }
}

void UI_Scroll_View::On_Pointer_Down(const Pointer_Data&) {
    // A touch stops gliding content even if no drag follows.
    velocity_ = vec2(0.0f);
}

void UI_Scroll_View::On_Begin_Drag(const Pointer_Data&) {
    // Keeps Advance from moving the content while the pointer does.
    dragging_ = true;
    velocity_ = vec2(0.0f);
}

void UI_Scroll_View::On_Drag(const Pointer_Data& data) {
    const UI_Canvas* canvas = Viewport_Rect().Canvas();
    // Screen y runs down and canvas y up, so the fallback without a canvas flips y itself.
    const vec2 d = canvas ? canvas->Screen_Delta_To_Canvas(data.Delta) : vec2(data.Delta.x, -data.Delta.y);
    Move_Content(d);
    const float dt = World().Time().Unscaled_Delta_Time;
    // Averages the new speed with the old one so that a single uneven frame counts for half: 10
    // units in 0.02 seconds is 500 per second, giving 250 from rest and 375 after a second such
    // frame. It follows Move_Content, which may zero the velocity at a limit.
    if (dt > 0.0f) velocity_ = velocity_ * 0.5f + (d / dt) * 0.5f;
}

void UI_Scroll_View::On_End_Drag(const Pointer_Data&) {
    dragging_ = false;
    if (!Inertia) velocity_ = vec2(0.0f);
}

void UI_Scroll_View::Advance(float dt) {
    if (dragging_ || dt <= 0.0f) return;
    // The decay alone approaches zero without reaching it at the usual rates, so a speed below 1
    // unit per second is cut off. The squared length avoids a square root.
    if (glm::dot(velocity_, velocity_) < 1.0f) {
        velocity_ = vec2(0.0f);
        return;
    }
    Move_Content(velocity_ * dt);
    // The rate is the share of speed left after one second, so the result does not depend on the
    // frame rate: at 0.25, two steps of half a second each halve the speed, the same as one full
    // second.
    velocity_ *= std::pow(std::clamp(Deceleration_Rate, 0.0f, 1.0f), dt);
}

}  // namespace engine
