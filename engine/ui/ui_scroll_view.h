#pragma once
// Scrolls its Content rectangle inside a viewport (the view's own rectangle unless
// Viewport is set) by dragging, and clips what is drawn and touched to the viewport.
// Normalised positions run 0..1: horizontal 0 shows the content's left edge, vertical
// 1 shows its top edge. With Inertia the content glides on after a release.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Rect_Transform;

class UI_Scroll_View : public Component,
                       public Pointer_Down_Handler,
                       public Begin_Drag_Handler,
                       public Drag_Handler,
                       public End_Drag_Handler {
  public:
    Rect_Transform* Content = nullptr;
    Rect_Transform* Viewport = nullptr;
    bool Horizontal = false;
    bool Vertical = true;
    bool Inertia = true;
    float Deceleration_Rate = 0.135f;  // share of the speed kept after one second

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Destroy() override;

    vec2 Normalized_Position() const;
    void Set_Normalized_Position(vec2 position);
    void Set_Horizontal_Normalized_Position(float x);
    void Set_Vertical_Normalized_Position(float y);
    vec2 Velocity() const { return velocity_; }  // canvas units per second
    void Stop_Movement() { velocity_ = vec2(0.0f); }

    // The viewport's rectangle (its own local space) that clips the subtree.
    Rect_Transform& Viewport_Rect() const;

    void On_Pointer_Down(const Pointer_Data& data) override;
    void On_Begin_Drag(const Pointer_Data& data) override;
    void On_Drag(const Pointer_Data& data) override;
    void On_End_Drag(const Pointer_Data& data) override;

    // Called by the UI system's late update: inertia and keeping the content in range.
    void Advance(float unscaled_dt);

  private:
    // Moves the content by a delta in canvas units, kept inside its range.
    void Move_Content(vec2 delta);
    vec2 Scroll_Range() const;  // how far the content can move on each axis
    bool dragging_ = false;
    vec2 velocity_{0.0f};
};

}  // namespace engine
