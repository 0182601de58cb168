#pragma once
// One magic beam of the duel. Its length is its local scale along z (its depth); the finale
// adds the particle switching and the sizing steps.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

class Projectile : public engine::Component {
  public:
    engine::vec3 Get_Scale_Projectile() const { return Transform().Local_Scale(); }
};
