#include "game/gameplay/enemy.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/util/saturating.h"

ENGINE_REGISTER_COMPONENT(Enemy);

namespace {

bool In_Multipler_Section() {
    // A missing Level_Control counts as being outside the section, so code past this check may use
    // the pointer directly.
    return Quorv::Level_Control &&
           Quorv::Level_Control->Current_Section == e_Level_Section::Multipler_Section;
}

}  // namespace

void Enemy::Reflect(engine::Fields& f) {
    f.Field("Main_Rigidbody", Main_Rigidbody)
        .Field("Main_Collider", Main_Collider)
        .Field("Enemy_Push_Coefficient", Enemy_Push_Coefficient)
        .Field("Enemy_Attack_Frequency", Enemy_Attack_Frequency)
        .Field("Kill_Height", Kill_Height)
        .Field("Max_Flight_Time", Max_Flight_Time);
}

void Enemy::Awake() {
    Child_Colliders.clear();
    Child_RigidBodies.clear();
    Game_Object().Get_Components_In_Children(Child_Colliders);
    Game_Object().Get_Components_In_Children(Child_RigidBodies);
    Enemy_Animator = Game_Object().Get_Component<engine::Animator>();
    if (Main_Rigidbody) start_height_ = Main_Rigidbody->Transform().Position().y;
    // Comes after the lists are filled, because RagDollKontrol acts on what they hold; the enemy
    // thus starts in its animated pose.
    RagDollKontrol(false);
}

void Enemy::Check_Data(engine::Data_Check& check) const {
    if (!Main_Rigidbody) check.Problem(*this, "Main_Rigidbody", "is not set");
    // Looks the animator up afresh instead of reading Enemy_Animator, so the check does not depend
    // on Awake having run.
    if (!Game_Object().Get_Component<engine::Animator>())
        check.Problem(*this, "Enemy_Animator", "no animator on the enemy's object");
}

void Enemy::RagDollKontrol(bool Durum) {
    for (engine::Collider* c : Child_Colliders) c->Set_Enabled(Durum);
    for (engine::Rigid_Body* b : Child_RigidBodies) b->Set_Kinematic(!Durum);
}

void Enemy::Update() {
    // Without its main body (a fault Check_Data reports) there is nothing to push, trail or watch.
    if (!Main_Rigidbody) return;
    Push_Enemy();
    MovingEnemy_Follow_Cam_Pos();
    is_Enemy_Still_Move();
}

void Enemy::Push_Enemy() {
    if (!is_Pushable) return;
    is_Pushable = false;
    Main_Rigidbody->Set_Kinematic(false);
    Set_Enable_Animator(false);
    const int blue = Quorv::Game_Control ? Quorv::Game_Control->Current_Level_BlueBall : 0;
    // Logged as the int it is: a float near the int limit rounds past it and cannot convert back.
    const int push = Saturating_Mul(60, blue);
    const float F = static_cast<float>(push);
    Main_Rigidbody->Add_Impulse_At(engine::vec3(0.0f, 0.0f, F), Main_Rigidbody->Transform().Position());
    RagDollKontrol(true);
    engine::Log::Info(std::to_string(push));
    pushed_ = true;
    push_game_time_ = World().Time().Time;
}

void Enemy::Play_Push_Animation() {
    if (!Enemy_Animator || !Enemy_Animator->Enabled() || !Enemy_Animator->Has_State("Push")) return;
    Enemy_Animator->Play("Push");
}

void Enemy::Set_Enable_Animator(bool is_enable) {
    if (Enemy_Animator) Enemy_Animator->Set_Enabled(is_enable);
}

void Enemy::MovingEnemy_Follow_Cam_Pos() {
    if (!In_Multipler_Section() || !Quorv::Camera_Control || !Quorv::Camera_Control->Camera) return;
    // Only the flight of a level in play: once the level has ended (at once after a lost duel,
    // when the body rests after a won one) the camera belongs to the screens that follow, and the
    // body left behind would drag the home view back to it every frame.
    if (!Quorv::Game_Control || !Quorv::Game_Control->Playing) return;
    engine::Transform& cam = Quorv::Camera_Control->Camera->Transform();
    const engine::vec3 at = cam.Position();
    cam.Set_Position(engine::vec3(at.x, at.y, Main_Rigidbody->Transform().Position().z - 15.0f));
}

void Enemy::is_Enemy_Still_Move() {
    // Only a knocked-away enemy can come to rest: after a lost duel its posed body still moves
    // with its animation, slowly enough to pass for rest, and would complete a failed level.
    if (!In_Multipler_Section() || !pushed_) return;
    const engine::vec3 v = Main_Rigidbody->Velocity();
    const float speed2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // Compares squared speed, which avoids a square root; 1 squared is still 1, so the limit is
    // one unit per second. A velocity of (0, 0, 0.5) gives 0.25 and counts as rest.
    bool done = speed2 < 1.0f && speed2 > 0.0f;
    // A body that sleeps (speed exactly 0) or falls off the world would otherwise never end the level.
    if (!done && pushed_) {
        // Kill_Height is an offset: a start at height 1.5 with -20 means the enemy has fallen once
        // it is below -18.5.
        const bool fell = Main_Rigidbody->Position().y < start_height_ + Kill_Height;
        // A push at game time 12 with a limit of 8 ends the flight once the clock passes 20.
        const bool too_long = World().Time().Time - push_game_time_ > static_cast<double>(Max_Flight_Time);
        done = fell || too_long;
    }
    if (!done) return;
    if (Quorv::Player_Control) Quorv::Player_Control->Level_Completed();
    Quorv::Level_Control->Set_Section(e_Level_Section::Level_Finish_Section);
}
