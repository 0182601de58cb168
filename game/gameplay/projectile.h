#pragma once
// One magic beam of the duel. Its length is its local scale along z (its depth), its
// thickness the local scale along y; the scene lays it out along local z towards the other.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {
class Particle_Effect;
}

class Projectile : public engine::Component {
  public:
    // Optional: the beams of a level may be plain scaled objects.
    engine::Particle_Effect* Magic_Projectile = nullptr;

    // Switches on the main effect's emission, then every effect on its object and active
    // descendants (the main one again).
    void Activate_Projectile();
    void Deactivate_Projectile();
    // A depth below 0 is stored as 0.
    engine::vec3 Set_Height_Projectile(float ratio);
    engine::vec3 Get_Scale_Projectile() const { return Transform().Local_Scale(); }
    engine::vec3 Set_Attack_Scale_Projectile(float h_ratio);
    engine::vec3 Set_Init_Scale_Projectile(float h_ratio, float w_ratio);

    void Reflect(engine::Fields& f) override;

  private:
    std::vector<engine::Particle_Effect*> effects_;
};
