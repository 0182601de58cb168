#pragma once
// The final enemy at the end of the track: holds its pose through the duel, is knocked away
// as a ragdoll after a won duel, trails the main camera through the multiplier zones and
// completes the level when it comes to rest. It always ends the level once pushed: a fall
// below Kill_Height or a flight longer than Max_Flight_Time counts as coming to rest.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Rigid_Body;
class Collider;
class Animator;
}  // namespace engine

class Enemy : public engine::Component {
  public:
    engine::Rigid_Body* Main_Rigidbody = nullptr;
    engine::Collider* Main_Collider = nullptr;
    std::vector<engine::Collider*> Child_Colliders;
    std::vector<engine::Rigid_Body*> Child_RigidBodies;
    // The duel's rhythm: the growth of the enemy's beam per push and the seconds of game time
    // between pushes (a period, not a rate).
    float Enemy_Push_Coefficient = 0.05f;
    float Enemy_Attack_Frequency = 1.0f;
    // Relative to the main body's height at creation.
    float Kill_Height = -20.0f;
    float Max_Flight_Time = 8.0f;  // seconds of game time after the push

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void Check_Data(engine::Data_Check& check) const override;

    void Defeat_Enemy(bool is_Defeated) { is_Pushable = is_Defeated; }
    // true: the ragdoll (volumes on, bodies simulated); false: the animated pose.
    void RagDollKontrol(bool Durum);
    void Set_Triggered_Multipler_Number(int number) { Triggered_Multipler_Number = number; }
    int Get_Triggered_Multipler_Number() const { return Triggered_Multipler_Number; }
    bool Is_Pushable() const { return is_Pushable; }
    // A visual for each push of its beam: "Push", when the animator has that state and still
    // drives the pose (not once the enemy is knocked away).
    void Play_Push_Animation();

  private:
    void Push_Enemy();
    void Set_Enable_Animator(bool is_enable);
    void MovingEnemy_Follow_Cam_Pos();
    void is_Enemy_Still_Move();

    int Triggered_Multipler_Number = 0;
    bool is_Pushable = false;
    float Push_Time = 0.0f;
    engine::Animator* Enemy_Animator = nullptr;

    bool pushed_ = false;
    float start_height_ = 0.0f;
    double push_game_time_ = 0.0;
};
