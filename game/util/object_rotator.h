#pragma once
// Spins an object at a constant rate about its local axes, on scaled time.
#include "engine/core/component.h"
#include "engine/core/math.h"

class Object_Rotator : public engine::Component {
  public:
    engine::vec3 Rotation{0.0f};  // degrees per second about local x, y, z
    void Reflect(engine::Fields& f) override;
    void Update() override;
};
