#pragma once
// The confetti of a won level. Each play starts from an empty effect, in front of the camera
// that draws the view, so it is seen wherever the level ended.
#include "engine/core/component.h"

namespace engine {
class Particle_Effect;
}

class Confetti_Control : public engine::Component {
  public:
    engine::Particle_Effect* Confetti_Particles = nullptr;

    // Clears every live particle, then starts the effect.
    void Play_Confetti();

    void Reflect(engine::Fields& f) override;

  private:
    void Place_In_View();
};
