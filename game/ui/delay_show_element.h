#pragma once
// Shows an element only after a delay (a late skip button). The show runs on the
// bootstrap, so it works while this component's own object is hidden; pending shows are
// never cancelled, and each one shows the element when its own delay ends.
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {
class Object;
}

class Delay_Show_Element : public engine::Component {
  public:
    // The object shown late; this component's own object when the scene leaves it empty.
    engine::Object* Element = nullptr;
    // Starts a delayed show (1.5 s) by itself at creation, unless a requested show came first.
    bool Trigger_On_Awake = false;

    // Hides Element now and shows it delay seconds of scaled time later.
    void Show_Element(float delay);

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    void Show_Now();
    bool show_requested_ = false;
};
