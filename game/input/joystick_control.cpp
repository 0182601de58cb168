/*
 * Turns pointer events into a filtered deflection. A down event fixes both the centre and the
 * running pointer position, each drag adds to that position and filters its offset from the centre
 * again, and an up returns the deflection to zero. Drag and up both end in the one send step.
 */
#include "game/input/joystick_control.h"

#include <glm/geometric.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"

ENGINE_REGISTER_COMPONENT(Joystick_Control);

namespace {
// Deflections this close (squared, in pixels) count as unchanged.
constexpr float Same_Vector_Sqr = 9.9999994e-11f;

float Sqr_Length(engine::vec2 v) {
    return glm::dot(v, v);
}
}  // namespace

void Joystick_Control::Reflect(engine::Fields& f) {
    f.Field("Dead_Zone", Dead_Zone).Field("Joystick_Scale", Joystick_Scale);
}

void Joystick_Control::Init() {
    Input_Control* input = Quorv::Input_Control;
    if (!input) return;
    input->Add_Pointer_Down_Listener(engine::Bind<&Joystick_Control::On_Pointer_Down>(this));
    input->Add_Pointer_Up_Listener(engine::Bind<&Joystick_Control::On_Pointer_Up>(this));
    input->Add_Drag_Listener(engine::Bind<&Joystick_Control::On_Drag>(this));
}

void Joystick_Control::On_Pointer_Down(engine::vec2 pos) {
    Down_Pos = pos;
    Pointer_Pos = pos;
}

void Joystick_Control::On_Drag(engine::vec2 delta) {
    Pointer_Pos += delta;
    Vector_ = Apply_Filter(Pointer_Pos - Down_Pos);
    Send_Joystick_Event();
}

void Joystick_Control::On_Pointer_Up(engine::vec2) {
    Vector_ = engine::vec2(0.0f);
    Send_Joystick_Event();
}

engine::vec2 Joystick_Control::Apply_Filter(engine::vec2 vec) {
    const float sqr = Sqr_Length(vec);
    // Squares are compared to spare a square root. An offset exactly as long as the dead zone
    // passes unchanged, so the output jumps from 0 to 20 pixels there.
    if (sqr < Dead_Zone * Dead_Zone) return engine::vec2(0.0f);
    if (sqr > Joystick_Scale * Joystick_Scale) {
        // At a scale of 100, an offset of (150, 0) becomes (100, 0) and the centre moves by (50,
        // 0); dragging back 10 pixels then gives (90, 0) at once.
        const engine::vec2 n = glm::normalize(vec) * Joystick_Scale;
        Move_Joystick_Center(vec, n);
        return n;
    }
    return vec;
}

void Joystick_Control::Move_Joystick_Center(engine::vec2 cur_vec, engine::vec2 nor_vec) {
    Down_Pos += cur_vec - nor_vec;
}

void Joystick_Control::Send_Joystick_Event() {
    // Compared in pixels, before the division, so drags that stay inside the dead zone call
    // nobody.
    if (Sqr_Length(Vector_ - Prev_Vector) < Same_Vector_Sqr) return;
    Prev_Vector = Vector_;
    Joystick_Listeners.Pass(Vector_ / Joystick_Scale);
}
