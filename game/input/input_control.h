#pragma once
// The input dispatcher: every touch event of the game passes through here on its way to
// the listeners of its kind, but only while input is enabled. It remembers whether a
// pointer is held and where, so that switching input off ends a press cleanly.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/listener_list.h"
#include "engine/core/math.h"

class Joystick_Control;

class Input_Control : public engine::Component {
  public:
    using Listener = engine::Callback<engine::vec2>;

    bool Input_Enabled = true;
    // The joystick on this object, found at creation; may be absent.
    ::Joystick_Control* Joystick_Control = nullptr;
    // The last forwarded pointer-down plus every forwarded drag since, in screen pixels.
    engine::vec2 Pointer_Position{0.0f, 0.0f};
    bool Pointer_Down = false;

    void Enable_Input();
    // A held pointer gets its pointer-up at Pointer_Position first.
    void Disable_Input();

    // Duplicates are kept: a listener added twice is called twice.
    void Add_Pointer_Down_Listener(const Listener& l) { Pointer_Down_Listeners.Add(l); }
    void Add_Pointer_Up_Listener(const Listener& l) { Pointer_Up_Listeners.Add(l); }
    void Add_Drag_Listener(const Listener& l) { Drag_Listeners.Add(l); }
    // Removes the first equal listener, if any.
    void Remove_Pointer_Down_Listener(const Listener& l) { Pointer_Down_Listeners.Remove(l); }
    void Remove_Pointer_Up_Listener(const Listener& l) { Pointer_Up_Listeners.Remove(l); }
    void Remove_Drag_Listener(const Listener& l) { Drag_Listeners.Remove(l); }

    // From the touch surface, in screen pixels; drag brings the movement since the last event.
    void On_Pointer_Down(engine::vec2 pos);
    void On_Pointer_Up(engine::vec2 pos);
    void On_Drag(engine::vec2 delta);

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    // True while the up listeners run: a listener that switches input off then does not
    // get a second up for the press it is already handling.
    bool Delivering_Up = false;
    engine::Listener_List<engine::vec2> Pointer_Down_Listeners;
    engine::Listener_List<engine::vec2> Pointer_Up_Listeners;
    engine::Listener_List<engine::vec2> Drag_Listeners;
};
