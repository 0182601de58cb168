#pragma once
// The full-screen touch surface: every pointer event on it goes straight to the input
// dispatcher in the registry, in screen pixels. The UI event system delivers the events
// for the surface's rectangle; every finger takes the same path.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_events.h"

class Screen_Touch : public engine::Component,
                     public engine::Pointer_Down_Handler,
                     public engine::Pointer_Up_Handler,
                     public engine::Drag_Handler {
  public:
    float Height() const { return Height_; }
    float Inv_Height() const { return Inv_Height_; }

    void On_Pointer_Down(engine::vec2 screen_pos);
    void On_Pointer_Up(engine::vec2 screen_pos);
    // The pointer's movement since its previous event, in pixels.
    void On_Drag(engine::vec2 delta);

    // From the UI event system.
    void On_Pointer_Down(const engine::Pointer_Data& data) override { On_Pointer_Down(data.Position); }
    void On_Pointer_Up(const engine::Pointer_Data& data) override { On_Pointer_Up(data.Position); }
    void On_Drag(const engine::Pointer_Data& data) override { On_Drag(data.Delta); }

    void Awake() override;

  private:
    float Height_ = 0.0f;
    float Inv_Height_ = 0.0f;
};
