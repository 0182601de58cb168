/*
 * Passes presses, drags and releases to listener lists while input is enabled, tracking the
 * finger's position so that disabling input mid-press can still deliver a release.
 */
#include "game/input/input_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/input/joystick_control.h"

ENGINE_REGISTER_COMPONENT(Input_Control);

void Input_Control::Reflect(engine::Fields& f) {
    f.Field("Input_Enabled", Input_Enabled);
}

void Input_Control::Awake() {
    // The joystick registers through the registry, so its handlers stand first in every list.
    Joystick_Control = Get_Component<::Joystick_Control>();
    if (Joystick_Control) Joystick_Control->Init();
}

void Input_Control::Enable_Input() {
    Input_Enabled = true;
}

void Input_Control::Disable_Input() {
    // Must come before the flag clears, because On_Pointer_Up returns early once input is off.
    // Delivering_Up stops a release listener that disables input from setting off a second
    // release.
    if (Pointer_Down && !Delivering_Up) On_Pointer_Up(Pointer_Position);
    Input_Enabled = false;
}

void Input_Control::On_Pointer_Down(engine::vec2 pos) {
    if (!Input_Enabled) return;
    Pointer_Position = pos;
    Pointer_Down_Listeners.Pass(pos);
    Pointer_Down = true;
}

void Input_Control::On_Pointer_Up(engine::vec2 pos) {
    if (!Input_Enabled) return;
    // Only the outermost call clears Delivering_Up, so it stays set through nested releases.
    const bool outer = !Delivering_Up;
    Delivering_Up = true;
    Pointer_Up_Listeners.Pass(pos);
    if (outer) Delivering_Up = false;
    Pointer_Down = false;
}

void Input_Control::On_Drag(engine::vec2 delta) {
    if (!Input_Enabled) return;
    Pointer_Position += delta;
    Drag_Listeners.Pass(delta);
}
