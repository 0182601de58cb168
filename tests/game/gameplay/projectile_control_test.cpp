/*
 * Stages the final duel, in which two beams trade length along z, and checks what moves them, what
 * ends the duel and what the enemy's animator does meanwhile. A test builds a Duel, enters the
 * fight section, which sizes the beams and starts the enemy's timed pushes, then overwrites the
 * scales with round numbers and either taps or steps the world. Results are read back from the
 * beams' scales, the level's section and a count of failure callbacks. Scales set before the fight
 * are inputs to the sizing, so Beams has to come after Fight when exact depths matter.
 */
#include "game/gameplay/projectile_control.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/particle_effect.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/projectile.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// A level with both beams laid out along z, the player's at depth 0.8 and the enemy's at 1.2,
// and the final enemy that sets the duel's rhythm.
struct Duel {
    // The beams and the enemy are wired inside one batch, so the control already has both
    // references when it fills its list at creation. Init_Level comes last and is called here
    // rather than through Run_World::Play, because the duel needs its own failure callback.
    explicit Duel(const std::string& assets = RUNNER_SOURCE_ASSETS_DIR) : run(assets) {
        run.world.Begin_Batch();
        engine::Object& root = run.level->Game_Object();
        player_beam = &run.Add<Projectile>("Player_Beam", &root);
        enemy_beam = &run.Add<Projectile>("Enemy_Beam", &root);
        control = &run.Add<Projectile_Control>("Projectiles", &root);
        control->Player_Project = player_beam;
        control->Enemy_Project = enemy_beam;
        enemy = &run.Add<Enemy>("Enemy", &root);
        run.world.End_Batch();
        run.elements->Projectile_Control = control;
        run.elements->Final_Enemy = enemy;
        player_beam->Transform().Set_Local_Scale(vec3(1, 1, 0.8f));
        enemy_beam->Transform().Set_Local_Scale(vec3(1, 0.5f, 1.2f));
        // The counter is shared by all duels in the process, so it restarts here; otherwise a loss
        // in an earlier test would still be counted.
        failed = 0;
        run.level->Init_Level({}, engine::Action::From([] { ++failed; }));
    }
    // Sets y to 1 as well, so the enemy's laid-out thickness of 0.5 is gone after this call.
    void Beams(float p, float e) {
        player_beam->Transform().Set_Local_Scale(vec3(1, 1, p));
        enemy_beam->Transform().Set_Local_Scale(vec3(1, 1, e));
    }
    float P() const { return player_beam->Get_Scale_Projectile().z; }
    float E() const { return enemy_beam->Get_Scale_Projectile().z; }
    e_Level_Section Section() const { return run.level->Current_Section; }
    void Fight() { run.level->Set_Section(e_Level_Section::Final_Fight_Section); }

    test::Run_World run;
    Projectile* player_beam = nullptr;
    Projectile* enemy_beam = nullptr;
    Projectile_Control* control = nullptr;
    Enemy* enemy = nullptr;
    // Static because the callback passed to Init_Level captures nothing and so has no Duel to
    // reach.
    static inline int failed = 0;
};

TEST(Projectile_Control_Test, Defaults_And_The_List_Filled_At_Creation) {
    Duel d;
    EXPECT_FLOAT_EQ(d.control->Total_Scale_Lenght, 2.0f);
    EXPECT_FLOAT_EQ(d.enemy->Enemy_Push_Coefficient, 0.05f);
    EXPECT_FLOAT_EQ(d.enemy->Enemy_Attack_Frequency, 1.0f);
    ASSERT_EQ(d.control->Projectile_List.size(), 2u);
    EXPECT_EQ(d.control->Projectile_List[0], d.player_beam);
    EXPECT_EQ(d.control->Projectile_List[1], d.enemy_beam);
}

TEST(Projectile_Control_Test, Projectile_Scale_Operations) {
    Duel d;
    d.Beams(1.0f, 1.0f);
    // Each operation returns the new scale and builds on the one before: the attack adds 0.25 to
    // z, then the init call adds 0.5 to z and 0.25 to y, giving 1.75 and 1.25.
    EXPECT_EQ(d.player_beam->Set_Attack_Scale_Projectile(0.25f), vec3(1, 1, 1.25f));
    EXPECT_EQ(d.player_beam->Set_Init_Scale_Projectile(0.5f, 0.25f), vec3(1, 1.25f, 1.75f));
    EXPECT_EQ(d.player_beam->Set_Height_Projectile(0.5f), vec3(1, 1.25f, 0.5f));
    // The height call replaces z instead of adding to it. It stops at 0 from below but has no
    // upper limit, as the 3.0 that follows shows.
    EXPECT_EQ(d.player_beam->Set_Height_Projectile(-0.5f), vec3(1, 1.25f, 0.0f));
    EXPECT_EQ(d.player_beam->Set_Height_Projectile(3.0f), vec3(1, 1.25f, 3.0f));
}

TEST(Projectile_Control_Test, The_Fight_Sizes_The_Beams_From_The_Blue_Balls) {
    struct Case {
        int blue;
        float player_depth, player_thickness, enemy_depth;
    };
    // Each ball is worth 0.005 of depth, added to the player and taken from the enemy, and 0.01 of
    // player thickness. For 300 balls that is 0.8 + 1.5 = 2.3 and 1 + 3 = 4, while the enemy's 1.2
    // - 1.5 is held at 0.
    for (const Case c :
         {Case{0, 0.8f, 1.0f, 1.2f}, Case{10, 0.85f, 1.1f, 1.15f}, Case{300, 2.3f, 4.0f, 0.0f}}) {
        SCOPED_TRACE(c.blue);
        // A fresh duel per case, since the sizing adds to the laid-out scales and a second fight
        // would start from the first one's result.
        Duel d;
        d.run.game->Current_Level_BlueBall = c.blue;
        d.Fight();
        EXPECT_FLOAT_EQ(d.P(), c.player_depth);
        EXPECT_FLOAT_EQ(d.player_beam->Get_Scale_Projectile().y, c.player_thickness);
        EXPECT_FLOAT_EQ(d.E(), c.enemy_depth);
        // The enemy's thickness stays as laid out; a beam at 0 from the sizing decides nothing.
        EXPECT_FLOAT_EQ(d.enemy_beam->Get_Scale_Projectile().y, 0.5f);
        EXPECT_EQ(d.Section(), e_Level_Section::Final_Fight_Section);
    }
}

TEST(Projectile_Control_Test, The_Fight_Switches_On_The_Beams_Active_Effects) {
    Duel d;
    auto effect = [&](const char* name, engine::Object* parent) {
        d.run.world.Begin_Batch();
        auto& e = d.run.Add<engine::Particle_Effect>(name, parent);
        // Cleared before the batch ends so that the effect does not start by itself; the emission
        // seen later must then come from the fight.
        e.Play_On_Start = false;
        d.run.world.End_Batch();
        return &e;
    };
    engine::Particle_Effect* main = effect("Magic", &d.player_beam->Game_Object());
    engine::Particle_Effect* spark = effect("Spark", &main->Game_Object());
    engine::Particle_Effect* hidden = effect("Hidden", &main->Game_Object());
    // An inactive child marks the limit of the switch-on: the fight starts the main effect and its
    // active child but leaves this one silent.
    hidden->Game_Object().Set_Active(false);
    engine::Particle_Effect* enemy_main = effect("Enemy_Magic", &d.enemy_beam->Game_Object());
    d.player_beam->Magic_Projectile = main;
    d.enemy_beam->Magic_Projectile = enemy_main;
    d.run.Step();
    ASSERT_FALSE(main->Emitting());

    d.Fight();
    EXPECT_TRUE(main->Emitting());
    EXPECT_TRUE(spark->Emitting());
    EXPECT_FALSE(hidden->Emitting());
    EXPECT_TRUE(enemy_main->Emitting());
}

TEST(Projectile_Control_Test, A_Tap_Pushes_By_The_Players_Coefficient_And_Wins_At_Enemy_Depth_0) {
    Duel d;
    d.Fight();
    // Set after the fight has begun and still used by the tap, unlike the enemy's coefficient,
    // which is read once at the start.
    d.run.player->Player_Push_Coefficient = 0.25f;
    d.Beams(1.5f, 0.5f);
    d.control->Player_Push_Magic_Projectile();
    EXPECT_FLOAT_EQ(d.P(), 1.75f);
    EXPECT_FLOAT_EQ(d.E(), 0.25f);
    EXPECT_EQ(d.Section(), e_Level_Section::Final_Fight_Section);
    // Past 2 the player's depth is not capped, the enemy's stops at 0 and the duel is won.
    d.Beams(1.875f, 0.125f);
    d.control->Player_Push_Magic_Projectile();
    EXPECT_FLOAT_EQ(d.P(), 2.125f);
    EXPECT_EQ(d.E(), 0.0f);
    EXPECT_EQ(d.Section(), e_Level_Section::Multipler_Section);
    EXPECT_EQ(Duel::failed, 0);
}

TEST(Projectile_Control_Test,
     The_Enemy_Pushes_Only_After_Its_Attack_Period_With_The_Values_Read_At_The_Start) {
    Duel d;
    d.enemy->Enemy_Attack_Frequency = 0.5f;
    d.enemy->Enemy_Push_Coefficient = 0.125f;
    d.Fight();
    d.Beams(1.0f, 1.0f);
    // Later changes leave the running routine alone.
    d.enemy->Enemy_Attack_Frequency = 10.0f;
    d.enemy->Enemy_Push_Coefficient = 1.0f;
    // Seven frames make 0.4375 s, short of the 0.5 s period. Two more reach 0.5625 s and bring the
    // first push, and eight more reach 1.0625 s and bring the second.
    d.run.Step(7, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 1.0f);
    d.run.Step(2, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 1.125f);
    EXPECT_FLOAT_EQ(d.P(), 0.875f);
    d.run.Step(8, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 1.25f);
    EXPECT_FLOAT_EQ(d.P(), 0.75f);
}

TEST(Projectile_Control_Test, An_Enemy_Push_Clamps_The_Players_Depth_At_0_And_Loses_The_Duel) {
    Duel d;
    d.Fight();
    d.Beams(0.03125f, 1.96875f);
    // Seventeen frames are 1.0625 s, just past the default period of 1 s, so exactly one push of
    // 0.05 lands. It would take the player to 0.03125 - 0.05, which is held at 0, while the
    // enemy's depth passes 2 uncapped.
    d.run.Step(17, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 2.01875f);
    EXPECT_EQ(d.P(), 0.0f);
    EXPECT_EQ(d.Section(), e_Level_Section::Multipler_Section);
    EXPECT_EQ(Duel::failed, 1);
}

TEST(Projectile_Control_Test, The_Push_Pending_When_The_Duel_Is_Decided_Still_Moves_Both_Beams_Once) {
    Duel d;
    d.Fight();
    // Half of the 1 s wait has passed when the tap decides the duel, so a push is still pending at
    // that moment.
    d.run.Step(8, 0.0625f);
    d.Beams(1.9375f, 0.0625f);
    d.run.player->Player_Push_Coefficient = 0.0625f;
    d.control->Player_Push_Magic_Projectile();
    ASSERT_EQ(d.Section(), e_Level_Section::Multipler_Section);
    ASSERT_EQ(d.E(), 0.0f);
    // The won duel slows time down; give the pending wait plenty of frames.
    d.run.Step(400, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 0.05f);
    EXPECT_FLOAT_EQ(d.P(), 1.95f);
    EXPECT_EQ(d.Section(), e_Level_Section::Multipler_Section);
    EXPECT_EQ(Duel::failed, 0);
}

TEST(Projectile_Control_Test, A_First_Enemy_Push_Against_A_Beam_Already_At_Full_Length_Moves_It_Back) {
    Duel d;
    d.run.game->Current_Level_BlueBall = 300;
    d.Fight();
    d.run.Step(17, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 0.05f);
    // The sizing left the player at 2.3, yet the push ends at 1.95 and not 2.25: the result is the
    // total length of 2 less the enemy's new 0.05.
    EXPECT_FLOAT_EQ(d.P(), 1.95f);
    EXPECT_EQ(d.Section(), e_Level_Section::Final_Fight_Section);
}

TEST(Projectile_Control_Test, Each_Enemy_Push_Plays_Push_While_The_Animator_Drives_The_Pose) {
    Duel d(RUNNER_TEST_DATA);
    d.run.world.Begin_Batch();
    auto& animator = d.enemy->Game_Object().Add_Component<engine::Animator>();
    animator.Controller = "animations/Pusher.json";
    animator.Default_State = "Idle";
    d.run.world.End_Batch();
    d.enemy->Awake();  // takes the animator, as at creation in a level file
    d.Fight();
    d.run.Step(1, 0.0625f);
    ASSERT_EQ(animator.Current_State(), "Idle");
    // The 17th frame passes the 1 s period, so the push and its animation begin together; the
    // enemy's depth goes from the laid-out 1.2 to 1.25.
    d.run.Step(16, 0.0625f);
    EXPECT_EQ(animator.Current_State(), "Push");
    EXPECT_FLOAT_EQ(d.E(), 1.25f);
    // Knocked away, the ragdoll owns the pose: the pending push moves the beams only.
    d.run.Step(8, 0.0625f);
    ASSERT_EQ(animator.Current_State(), "Idle");
    // Disabled between two pushes, with the state back at Idle, so a Push started by the next one
    // would show in the final check.
    animator.Set_Enabled(false);
    d.run.Step(9, 0.0625f);
    EXPECT_FLOAT_EQ(d.E(), 1.3f);
    EXPECT_EQ(animator.Current_State(), "Idle");
}

TEST(Projectile_Control_Test, An_Animator_Without_Push_Is_Left_Alone) {
    Duel d;
    d.run.world.Begin_Batch();
    auto& animator = d.enemy->Game_Object().Add_Component<engine::Animator>();
    animator.Controller = "animations/Runner.json";
    animator.Default_State = "Idle";
    d.run.world.End_Batch();
    d.enemy->Awake();
    // Captures from before the fight, because a request for a missing state would show up in the
    // log rather than in the animator's state.
    engine::Log_Capture log;
    d.Fight();
    d.run.Step(17, 0.0625f);
    // The push still moves the beams: the lack of a Push state skips the animation alone.
    EXPECT_FLOAT_EQ(d.E(), 1.25f);
    EXPECT_EQ(animator.Current_State(), "Idle");
    EXPECT_FALSE(log.Contains("no state"));
}

}  // namespace
