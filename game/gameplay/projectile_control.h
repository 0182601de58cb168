#pragma once
// The projectile duel: the two beams and their pushes. The run calls the operations below;
// their bodies are filled in with the finale (until then they do nothing).
#include "engine/core/component.h"

class Projectile;

class Projectile_Control : public engine::Component {
  public:
    ::Projectile* Player_Project = nullptr;
    ::Projectile* Enemy_Project = nullptr;

    // Switches the beams on and sizes them from the carried blue balls.
    void Init_Projectiles() {}
    // Starts the enemy's timed pushes.
    void Enemy_Push_Magic_Projectile() {}
    // One push of the player, on a tap in the final fight.
    void Player_Push_Magic_Projectile() {}

    void Reflect(engine::Fields& f) override;
};
