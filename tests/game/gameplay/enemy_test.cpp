/*
 * Builds a three-part ragdoll enemy in a small level and checks its course from standing posed,
 * through being armed and knocked away, to the single completion of the level. Each test makes its
 * own Enemy_Level, whose constructor wires bodies, joints and the completion callback but runs no
 * frame. Knock only arms the enemy; the push comes in a later stepped frame, and the callback
 * copies what it sees into done for the assertions. Time moves through run.Step, so a count or
 * section set between two steps is what the next frame reads.
 */
#include "game/gameplay/enemy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/data_check.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

struct Completion {
    int Count = 0;
    e_Level_Section Section_At_Call = e_Level_Section::Run_Section;
    double Game_Time = 0.0;
};

// A level whose enemy is a small ragdoll: a torso (the main body) with a leg on a hinge and an
// arm on a character joint, standing on a floor.
struct Enemy_Level {
    explicit Enemy_Level(bool floor = true) {
        engine::Physics_World::Of(run.world).Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
        run.world.Begin_Batch();
        if (floor) {
            engine::Object& ground = run.world.Create_Object("Floor");
            ground.Transform().Set_Position(vec3(0.0f, -0.5f, 0.0f));
            ground.Add_Component<engine::Box_Collider>().Size = vec3(200.0f, 1.0f, 400.0f);
        }
        engine::Object& root = run.world.Create_Object("Enemy", &run.level->Game_Object());
        root.Transform().Set_Position(vec3(0.0f, 0.0f, 50.0f));
        animator = &root.Add_Component<engine::Animator>();
        torso = &Part("Torso", &root, vec3(0.0f, 2.0f, 50.0f), vec3(1.0f, 1.0f, 0.6f));
        torso->Mass = 4.0f;
        leg = &Part("Leg", &root, vec3(0.0f, 0.75f, 50.0f), vec3(0.4f, 1.5f, 0.4f));
        auto& hinge = leg->Game_Object().Add_Component<engine::Hinge_Joint>();
        hinge.Connected_Body = torso;
        // The anchor is in the leg's own space: 0.75 above its centre at y = 0.75 is y = 1.5, the
        // underside of the torso (centre 2.0, half height 0.5).
        hinge.Anchor = vec3(0.0f, 0.75f, 0.0f);
        hinge.Axis = vec3(1.0f, 0.0f, 0.0f);
        hinge.Low_Limit = -60.0f;
        hinge.High_Limit = 60.0f;
        arm = &Part("Arm", &root, vec3(0.9f, 2.0f, 50.0f), vec3(0.8f, 0.3f, 0.3f));
        auto& shoulder = arm->Game_Object().Add_Component<engine::Character_Joint>();
        shoulder.Connected_Body = torso;
        shoulder.Anchor = vec3(-0.4f, 0.0f, 0.0f);
        enemy = &root.Add_Component<Enemy>();
        enemy->Main_Rigidbody = torso;
        run.elements->Final_Enemy = enemy;
        run.world.End_Batch();
        // The callback keeps this, so an Enemy_Level must stay where it was built: a copy or move
        // would leave the callback writing to the old object.
        run.player->Level_Completed_Callback = engine::Action::From([this] {
            ++done.Count;
            done.Section_At_Call = run.level->Current_Section;
            done.Game_Time = run.world.Time().Time;
        });
    }

    engine::Rigid_Body& Part(const char* name, engine::Object* parent, vec3 at, vec3 size) {
        engine::Object& o = run.world.Create_Object(name, parent);
        o.Transform().Set_Position(at);
        o.Add_Component<engine::Box_Collider>().Size = size;
        auto& b = o.Add_Component<engine::Rigid_Body>();
        b.Interpolate = false;
        b.Drag = 0.1f;
        b.Angular_Drag = 0.5f;
        return b;
    }

    std::vector<engine::Rigid_Body*> Bodies() const { return {torso, leg, arm}; }
    void Multiplier_Run() { run.level->Current_Section = e_Level_Section::Multipler_Section; }
    // Section and count are set before Defeat_Enemy, which only arms the push. A caller may still
    // change the count until the next step, and must step at least once before looking for motion.
    void Knock(int blue_balls) {
        Multiplier_Run();
        run.game->Current_Level_BlueBall = blue_balls;
        enemy->Defeat_Enemy(true);
    }
    // Frames until the level completes, at most `limit`.
    int Run_Until_Done(int limit, float dt = 1.0f / 60.0f) {
        int frames = 0;
        while (done.Count == 0 && frames < limit) {
            run.Step(1, dt);
            ++frames;
        }
        return frames;
    }

    test::Run_World run;
    engine::Log_Capture log;
    engine::Animator* animator = nullptr;
    engine::Rigid_Body* torso = nullptr;
    engine::Rigid_Body* leg = nullptr;
    engine::Rigid_Body* arm = nullptr;
    Enemy* enemy = nullptr;
    Completion done;
};

TEST(Enemy, Stands_Posed_Then_Is_Knocked_Away_Once_With_The_Count_At_The_Push) {
    Enemy_Level e;
    e.run.Step(3);
    EXPECT_EQ(e.enemy->Child_RigidBodies.size(), 3u);
    EXPECT_EQ(e.enemy->Child_Colliders.size(), 3u);
    for (engine::Rigid_Body* b : e.Bodies()) EXPECT_TRUE(b->Is_Kinematic) << b->Game_Object().Name();
    for (engine::Collider* c : e.enemy->Child_Colliders) EXPECT_FALSE(c->Enabled());
    EXPECT_TRUE(e.animator->Enabled());

    // Armed twice with a count of 1, then raised to 3 before any frame runs: the single log entry
    // of 180 shows that the push reads the count when it happens and that the second arming adds
    // no second push.
    e.Knock(1);
    e.enemy->Defeat_Enemy(true);
    e.run.game->Current_Level_BlueBall = 3;  // collected after the duel was won
    e.run.Step();
    EXPECT_FALSE(e.enemy->Is_Pushable());
    EXPECT_EQ(e.log.Count("180"), 1);
    for (engine::Rigid_Body* b : e.Bodies()) EXPECT_FALSE(b->Is_Kinematic) << b->Game_Object().Name();
    for (engine::Collider* c : e.enemy->Child_Colliders) EXPECT_TRUE(c->Enabled());
    EXPECT_FALSE(e.animator->Enabled());

    e.run.Step(2);
    EXPECT_GT(e.torso->Velocity().z, 10.0f);
    EXPECT_EQ(e.log.Count("180"), 1) << "one push per arming";
    EXPECT_EQ(e.done.Count, 0);
}

TEST(Enemy, Ragdoll_Switches_Between_Kinematic_Pose_And_Simulation) {
    Enemy_Level e;
    e.run.Step();
    for (bool on : {true, false, true}) {
        e.enemy->RagDollKontrol(on);
        e.run.Step(5);
        for (engine::Rigid_Body* b : e.Bodies()) EXPECT_EQ(b->Is_Kinematic, !on) << on;
        for (engine::Collider* c : e.enemy->Child_Colliders) EXPECT_EQ(c->Enabled(), on) << on;
    }
    e.run.Step(60);
    EXPECT_LT(e.torso->Position().y, 2.0f) << "the simulated ragdoll settles under gravity";
    EXPECT_GT(e.torso->Position().y, 0.0f) << "on the floor, its volumes on";
}

TEST(Enemy, Comes_To_Rest_Once_Completing_Then_Finishing_The_Level) {
    Enemy_Level e;
    e.run.Step();
    e.Knock(0);  // no impulse: it only slumps
    e.Run_Until_Done(600);
    ASSERT_EQ(e.done.Count, 1);
    // The callback must run while the multiplier section is still current; the section moves on to
    // the finish only afterwards, so code in the callback can still see where the level stood.
    EXPECT_EQ(e.done.Section_At_Call, e_Level_Section::Multipler_Section);
    EXPECT_EQ(e.run.level->Current_Section, e_Level_Section::Level_Finish_Section);
    e.run.Step(120);
    EXPECT_EQ(e.done.Count, 1);
    EXPECT_EQ(e.enemy->Get_Triggered_Multipler_Number(), 0);
}

TEST(Enemy, Never_Armed_Never_Completes_And_Trails_The_Camera_Only_In_The_Multiplier_Run_Of_A_Level_In_Play) {
    Enemy_Level e;
    e.run.main_camera->Transform().Set_Position(vec3(3.0f, 7.0f, 0.0f));
    for (e_Level_Section s : {e_Level_Section::Run_Section, e_Level_Section::Final_Fight_Section,
                              e_Level_Section::Level_Finish_Section}) {
        e.run.level->Current_Section = s;
        e.run.Step(5);
        EXPECT_FLOAT_EQ(e.run.main_camera->Transform().Position().z, 0.0f) << static_cast<int>(s);
    }
    e.Multiplier_Run();  // a lost duel: the section changes, the enemy is never armed
    e.run.game->Playing = true;
    e.run.Step(300);
    EXPECT_EQ(e.done.Count, 0);
    const vec3 cam = e.run.main_camera->Transform().Position();
    EXPECT_FLOAT_EQ(cam.x, 3.0f);
    EXPECT_FLOAT_EQ(cam.y, 7.0f);
    // The unarmed torso is still kinematic at z = 50, so the camera stands at 35. Only z follows;
    // x and y keep the values set above.
    EXPECT_FLOAT_EQ(cam.z, e.torso->Transform().Position().z - 15.0f);
    // The level has ended (a lost duel ends it at once): the screens after it own the camera,
    // and the body left behind no longer pulls it back.
    e.run.game->Playing = false;
    e.run.main_camera->Transform().Set_Position(vec3(-3000.0f, 7.0f, -20.0f));
    e.run.Step(30);
    EXPECT_FLOAT_EQ(e.run.main_camera->Transform().Position().z, -20.0f);
}

TEST(Enemy, Safeguards_End_A_Flight_That_Would_Never_Rest) {
    struct Case {
        const char* name;
        float kill_height;
        float max_flight;
        int blue;
    };
    // With no floor the ragdoll falls for ever, faster than the rest speed.
    const Case cases[] = {
        {"fell below the kill height", -20.0f, 8.0f, 1},
        {"flew too long", -1.0e6f, 8.0f, 1},
    };
    // The first case drops 20 units under a gravity of 10, about 2 s, well inside its 8 s. The
    // second has a kill height out of reach, since 8 s of falling covers about 320 units at most,
    // so only the time limit can end it.
    for (const Case& c : cases) {
        Enemy_Level e(false);
        e.enemy->Kill_Height = c.kill_height;
        e.enemy->Max_Flight_Time = c.max_flight;
        e.run.Step();
        e.run.game->Current_Level_BlueBall = c.blue;
        e.Knock(c.blue);
        e.run.Step();
        const double pushed_at = e.run.world.Time().Time;
        e.Run_Until_Done(2000);
        ASSERT_EQ(e.done.Count, 1) << c.name;
        EXPECT_EQ(e.run.level->Current_Section, e_Level_Section::Level_Finish_Section) << c.name;
        const double flight = e.done.Game_Time - pushed_at;
        if (c.kill_height > -100.0f) {
            // Kill_Height counts from the torso's starting height of 2.0, so -20 means y = -18.
            // The lower bound of -21 allows for the distance fallen in the frame that notices it.
            EXPECT_LT(e.torso->Position().y, 2.0f + c.kill_height) << c.name;
            EXPECT_GT(e.torso->Position().y, 2.0f + c.kill_height - 3.0f) << c.name;
            EXPECT_LT(flight, c.max_flight) << c.name;
        } else {
            EXPECT_NEAR(flight, c.max_flight, 0.05) << c.name;
        }
        e.run.Step(30);
        EXPECT_EQ(e.done.Count, 1) << c.name;
    }
}

TEST(Enemy, Ragdoll_Holds_Together_In_Slow_Motion_With_Fine_Steps) {
    Enemy_Level e;
    // At this scale a 1/60 s frame is about 0.00083 s of game time, less than one 0.001 s physics
    // step, so some frames run no step at all. The 240 frames cover 0.2 s of game time, some 200
    // steps.
    e.run.world.Time().Fixed_Delta_Time = 0.001f;
    e.run.world.Time().Time_Scale = 0.05f;
    e.run.Step();
    e.Knock(10);
    for (int i = 0; i < 240; ++i) {  // four seconds of real time
        e.run.Step(1, 1.0f / 60.0f);
        for (engine::Rigid_Body* b : e.Bodies()) {
            const vec3 p = b->Position();
            const vec3 v = b->Velocity();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            ASSERT_LT(glm::length(v), 300.0f) << b->Game_Object().Name() << " frame " << i;
            // The leg starts 1.25 from the torso and the arm 0.9, so a distance of 3.0 means that
            // a joint has come apart.
            ASSERT_LT(glm::length(p - e.torso->Position()), 3.0f)
                << b->Game_Object().Name() << " frame " << i;
        }
    }
    EXPECT_GT(e.torso->Position().z, 50.5f) << "knocked ahead along world z";
}

TEST(Enemy, A_Count_Near_The_Int_Limit_Knocks_With_The_Largest_Push_Not_A_Wrapped_One) {
    Enemy_Level e;
    e.run.Step();
    // Half the int range overflows as soon as the count is multiplied by 3 or more. The log must
    // show INT_MAX itself, the clamped push; a wrapped product could be negative and throw the
    // enemy backwards.
    e.Knock(INT_MAX / 2);
    e.run.Step(2);
    EXPECT_EQ(e.log.Count(std::to_string(INT_MAX)), 1);
    EXPECT_GT(e.torso->Velocity().z, 0.0f) << "forward, as any knock";
}

TEST(Enemy, Check_Data_Names_A_Missing_Main_Body_And_Animator) {
    Enemy_Level e;
    engine::Data_Check ok;
    // The fixture never assigns Enemy_Animator, yet this passes with an animator on the enemy's
    // own object. The bare object below has none, and its two problems are compared in the order
    // they are reported.
    e.enemy->Check_Data(ok);
    EXPECT_TRUE(ok.Ok());

    engine::Object& bare = e.run.world.Create_Object("Bare");
    Enemy& lone = bare.Add_Component<Enemy>();
    engine::Data_Check check;
    lone.Check_Data(check);
    ASSERT_EQ(check.Problems().size(), 2u);
    EXPECT_EQ(check.Problems()[0].Field, "Main_Rigidbody");
    EXPECT_EQ(check.Problems()[1].Field, "Enemy_Animator");
}

}  // namespace
