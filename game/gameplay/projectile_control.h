#pragma once
// The projectile duel: a tug of war between the player's and the enemy's beam whose depths
// always add up to Total_Scale_Lenght. Taps push the player's beam, a routine pushes the
// enemy's at the rhythm of the level's final enemy; the level controller decides the duel
// after every push.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

class Projectile;

class Projectile_Control : public engine::Component {
  public:
    ::Projectile* Player_Project = nullptr;
    ::Projectile* Enemy_Project = nullptr;
    std::vector<::Projectile*> Projectile_List;
    float Total_Scale_Lenght = 2.0f;

    void Awake() override;
    // Switches the beams on and sizes them from the carried blue balls.
    void Init_Projectiles();
    void Activate_Projectile_List();
    void Deactivate_Projectile_List();
    void Init_Scale_Length_Projectiles();
    // Starts the enemy's timed pushes, at the step and period of Level_Elements.Final_Enemy;
    // they run while the level is in its final fight.
    void Enemy_Push_Magic_Projectile();
    // One push of the player, on a tap in the final fight.
    void Player_Push_Magic_Projectile();
    void Player_Projectile_Scale(engine::vec3 enemy_scale_vector);
    void Enemy_Projectile_Scale(engine::vec3 player_scale_vector);

    void Reflect(engine::Fields& f) override;

  private:
    engine::Routine Enemy_Push_Numerator(float waitTime);
};
