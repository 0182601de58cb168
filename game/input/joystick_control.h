#pragma once
// A virtual joystick without graphics: where the finger goes down becomes the centre,
// the finger's offset from it (with a dead zone and a full radius) is the deflection,
// and a pull past the full radius drags the centre along. Listeners hear the deflection
// divided by the full radius, only when it changed.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/listener_list.h"
#include "engine/core/math.h"

class Joystick_Control : public engine::Component {
  public:
    using Listener = engine::Callback<engine::vec2>;

    // The current deflection in pixels: zero, or between Dead_Zone and Joystick_Scale long.
    engine::vec2 Vector() const { return Vector_; }

    // Hooks the three handlers to the registry's dispatcher, in down, up, drag order.
    void Init();
    // Duplicates are kept.
    void Add_Joystick_Listener(const Listener& l) { Joystick_Listeners.Add(l); }
    void Remove_Joystick_Listener(const Listener& l) { Joystick_Listeners.Remove(l); }

    void On_Pointer_Down(engine::vec2 pos);
    void On_Pointer_Up(engine::vec2 pos);
    void On_Drag(engine::vec2 delta);

    void Reflect(engine::Fields& f) override;

  private:
    void Send_Joystick_Event();
    engine::vec2 Apply_Filter(engine::vec2 vec);
    void Move_Joystick_Center(engine::vec2 cur_vec, engine::vec2 nor_vec);

    engine::vec2 Vector_{0.0f, 0.0f};
    engine::vec2 Down_Pos{0.0f, 0.0f};
    engine::vec2 Pointer_Pos{0.0f, 0.0f};
    float Dead_Zone = 20.0f;
    float Joystick_Scale = 100.0f;
    engine::vec2 Prev_Vector{0.0f, 0.0f};
    engine::Listener_List<engine::vec2> Joystick_Listeners;
};
