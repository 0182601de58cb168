#pragma once
// The full-screen touch surface: every pointer event on it goes straight to the input
// dispatcher in the registry, in screen pixels. The UI event system calls the three
// handlers for the surface's rectangle; every finger takes the same path.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Screen_Touch : public engine::Component {
public:
    float Height() const { return Height_; }
    float Inv_Height() const { return Inv_Height_; }

    void On_Pointer_Down(engine::vec2 screen_pos);
    void On_Pointer_Up(engine::vec2 screen_pos);
    // The pointer's movement since its previous event, in pixels.
    void On_Drag(engine::vec2 delta);

    void Awake() override;

private:
    float Height_ = 0.0f;
    float Inv_Height_ = 0.0f;
};
