#pragma once
// The character the player sees running: one model per evolution stage (one active at a
// time) and the ball it carries. It turns what the item collector touches into counts, sounds
// and effects, and plays the animations of the level's end.
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class Object;
class Particle_Effect;
}  // namespace engine
class CameraFollow_Control;
class Collectable;

class Character_Control : public engine::Component {
  public:
    std::vector<engine::Object*> Character_Model;  // one per stage, in stage order
    engine::Animator* Current_Model_Animator = nullptr;
    ::CameraFollow_Control* CameraFollow_Control = nullptr;  // shaken when a trap hits
    engine::Object* Holding_Ball = nullptr;
    engine::Particle_Effect* Evolve_FX = nullptr;
    engine::Particle_Effect* Blood_Particle = nullptr;
    float HoldingBall_Scale_Coefficient = 0.025f;  // growth per blue ball, on each axis
    // Traps met in this level (read by the QA bot).
    int Obstacle_Hit_Count = 0;

    void OnTrigger_Collectable(int gain_amount, Collectable& col);
    void OnTrigger_Obstacle(int lose_amount);

    void Set_Final_Position();
    void Deactive_Holding_Ball();
    void Active_Holding_Ball();
    void Play_Evolve_Animation();
    void Play_Shoot_Animation();
    void Play_Death_Animation();
    void Play_EvolveFX();
    void Play_BloodFX();
    // The last model active in the hierarchy gives the animator; none active keeps the old one.
    void Set_Current_Model_Animator();

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    void Scale_Holding_Ball();
    void HoldingBall_Bumper(engine::Transform& bump_transform);
    void Play_Animation(const char* state);

    // The ball's size without a running punch: a punch returns to the size it started from,
    // so a pickup during a punch must grow from this, not from the punched size.
    engine::vec3 Holding_Ball_Scale{1.0f};
    engine::Tween Holding_Ball_Punch;
};
