#pragma once
// Pointer events the UI event system sends to components. A component takes part by
// also deriving from one or more handler interfaces; an event goes to the nearest
// live component implementing it, from the touched element up its parent chain.
//
// Routing, per pointer id:
// - Down: to the nearest Pointer_Down_Handler above the top-most touch-blocking
//   element under the pointer (the "pressed element").
// - Up: to the nearest Pointer_Up_Handler above the pressed element, wherever the
//   pointer is released.
// - Click: after Up, to the nearest Pointer_Click_Handler above the pressed element
//   when the release is over the same click handler, and no other element took a drag.
// - Drag: the nearest drag handler above the pressed element (any of the three
//   interfaces) gets Begin_Drag once the pointer has moved UI_System::Drag_Threshold
//   pixels, then Drag per move, then End_Drag on release. The first Drag after Begin
//   carries all movement since the press, so the deltas sum to the full movement.
#include "engine/core/math.h"

namespace engine {

class Object;
class World;

struct Pointer_Data {
    int Pointer_Id = 0;
    vec2 Position{0.0f};        // screen pixels, top-left origin, as the platform reports
    vec2 Delta{0.0f};           // pixels since this pointer's previous event (Drag: see above)
    vec2 Press_Position{0.0f};  // where the pointer went down
    Object* Pressed = nullptr;  // the touch-blocking element that was pressed, if any
    Object* Hovered = nullptr;  // the touch-blocking element under the pointer now, if any
    bool Dragging = false;
};

class Pointer_Down_Handler {
  public:
    virtual ~Pointer_Down_Handler() = default;
    virtual void On_Pointer_Down(const Pointer_Data& data) = 0;
};
class Pointer_Up_Handler {
  public:
    virtual ~Pointer_Up_Handler() = default;
    virtual void On_Pointer_Up(const Pointer_Data& data) = 0;
};
class Pointer_Click_Handler {
  public:
    virtual ~Pointer_Click_Handler() = default;
    virtual void On_Pointer_Click(const Pointer_Data& data) = 0;
};
class Begin_Drag_Handler {
  public:
    virtual ~Begin_Drag_Handler() = default;
    virtual void On_Begin_Drag(const Pointer_Data& data) = 0;
};
class Drag_Handler {
  public:
    virtual ~Drag_Handler() = default;
    virtual void On_Drag(const Pointer_Data& data) = 0;
};
class End_Drag_Handler {
  public:
    virtual ~End_Drag_Handler() = default;
    virtual void On_End_Drag(const Pointer_Data& data) = 0;
};

// Tests and tools inject pointer events here; they reach the UI on the next frame's input step.
void Push_Pointer_Down(World& world, vec2 pixel, int pointer_id = 0);
void Push_Pointer_Move(World& world, vec2 pixel, int pointer_id = 0);
void Push_Pointer_Up(World& world, vec2 pixel, int pointer_id = 0);

}  // namespace engine
