#pragma once
// Sits on the final enemy (or below it) and records the multiplier zones its volumes enter:
// each zone once, in the order of first entry; the enemy keeps the last new one.
#include <vector>

#include "engine/core/component.h"

class OnTrigger_Overlap : public engine::Component {
  public:
    std::vector<int> multipler_count;
    int multipler_num = 0;

    void Awake() override;
    void On_Trigger_Enter(engine::Collider& other) override;
};
