#pragma once
// The tap hint shown during the final fight; it shows and hides its own object.
#include "engine/core/component.h"
#include "engine/core/fields.h"

class Tap_Tutorial_Element : public engine::Component {
  public:
    void Show_Tap_Tutorial();
    void Hide_Tap_Tutorial();
    // Shows the hint now and hides it delay seconds of scaled time later (never cancelled).
    void Show_AutoHide_Tap_Tutorial(float delay);

    void Reflect(engine::Fields& f) override;
};
