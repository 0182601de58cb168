#pragma once
// The sun: shines along its object's forward (+Z). The ambient colour lights every
// side evenly. Of the live lights, the one nearest the camera is used (a level's sun lights the
// level, a far-off stage's its stage); with none, a soft light from above.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Directional_Light : public Component {
  public:
    vec3 Color{1.0f};
    float Intensity = 1.0f;
    vec3 Ambient_Color{0.35f, 0.38f, 0.45f};

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    vec3 Direction() const;

  private:
    friend class Render_Scene;
    size_t render_slot_ = 0;
};

}  // namespace engine
