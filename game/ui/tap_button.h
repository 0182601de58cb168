#pragma once
// A button that fires on the press itself, not on release: every callback of Button_Event
// runs once per touch-down, even if the finger then slides off.
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/pointer_events.h"

class Tap_Button : public engine::Component, public engine::Pointer_Down_Handler {
  public:
    std::vector<engine::Action> Button_Event;

    void On_Pointer_Down(const engine::Pointer_Data& data) override;

    void Reflect(engine::Fields& f) override;
};
