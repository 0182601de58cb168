/*
 * Checks slow motion and the ramp back to normal speed, both of which act on the world's clock.
 * DoSlowmotion drops the time scale and the physics step together; DoMotionNormal then starts a
 * routine that raises both by real time until the scale reaches waitTime, where it restores the
 * defaults and clears SlowTime. The tests step the world by hand and follow the clock, the flag,
 * the log and the number of live routines. The last one checks that a later level runs its physics
 * at the normal rate.
 */
#include "game/gameplay/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/test_support.h"

namespace {

// The members depend on their order: the level object comes from the world and the manager from
// the level object.
class Time_Manager_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        // The ramp's first turn runs inside DoMotionNormal and uses the length of the frame before
        // it. This frame makes that 0.02 s, and so a first gain of 0.01.
        world.Step(0.02f);  // a previous frame, as when a duel is won mid-game
    }
    engine::Clock& Clock() { return world.Time(); }

    engine::World world;
    engine::Object& level = world.Create_Object("Time_Manager");
    Time_Manager& tm = level.Add_Component<Time_Manager>();
    engine::Log_Capture log;
};

TEST_F(Time_Manager_Test, Slow_Motion_Drops_The_Time_Scale_And_Shortens_The_Physics_Step) {
    tm.DoSlowmotion();
    EXPECT_FLOAT_EQ(Clock().Time_Scale, 0.05f);
    // The default step of 0.02 times the scale of 0.05, which keeps the number of physics steps
    // per real second unchanged.
    EXPECT_FLOAT_EQ(Clock().Fixed_Delta_Time, 0.001f);
    EXPECT_TRUE(tm.SlowTime);
}

TEST_F(Time_Manager_Test, The_Ramp_Climbs_Over_Real_Time_And_Logs_Do_Normal_Once) {
    tm.DoSlowmotion();
    const double started = Clock().Real_Time;
    tm.DoMotionNormal();
    EXPECT_NEAR(Clock().Time_Scale, 0.06f, 1e-5f);  // the first turn runs inside the call
    double restored_at = -1.0;
    float previous = Clock().Time_Scale;
    // 300 frames are 6 s, well past the 1.9 s the ramp needs, so the checks after the loop also
    // show that nothing happens a second time.
    for (int i = 0; i < 300; ++i) {
        world.Step(0.02f);
        EXPECT_GE(Clock().Time_Scale, previous);
        previous = Clock().Time_Scale;
        if (restored_at < 0.0 && !tm.SlowTime) restored_at = Clock().Real_Time - started;
    }
    EXPECT_EQ(log.Count("DO NORMAL"), 1);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);
    EXPECT_FALSE(tm.SlowTime);
    // (1 - 0.05) x 2 s of real time, to within a frame.
    EXPECT_NEAR(restored_at, 1.9, 0.03);
    EXPECT_EQ(Clock().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
    // The routine has ended by itself and not just stopped changing the clock.
    EXPECT_EQ(world.Routine_Count(), 0u);
}

TEST_F(Time_Manager_Test, The_Physics_Step_Follows_The_Ramp_Back_To_Its_Default) {
    struct Moment {
        int frames;  // 20 ms frames after the ramp's first turn
        float time_scale;
    };
    // The first turn adds 0.01 to 0.05, each frame another 0.01.
    const Moment moments[] = {{0, 0.06f}, {19, 0.25f}, {44, 0.5f}, {88, 0.94f}, {120, 1.0f}};
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    int stepped = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.frames);
        // The count carries over between moments, so the frames in the table are totals since the
        // ramp began. 44 frames give 0.06 + 0.44 = 0.5, and 120 would give 1.26 but stop at 1.
        for (; stepped < m.frames; ++stepped) world.Step(0.02f);
        EXPECT_NEAR(Clock().Time_Scale, m.time_scale, 1e-4f);
        EXPECT_FLOAT_EQ(Clock().Fixed_Delta_Time, Clock().Time_Scale * 0.02f);
    }
    EXPECT_EQ(Clock().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
}

TEST_F(Time_Manager_Test, A_Wait_Time_Below_One_Restores_The_Default_Step_At_Once) {
    tm.waitTime = 0.5f;
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    // The scale may climb only to 0.5 before it jumps to 1. The assertion also bounds the loop: at
    // a scale of 0.5 the step would be 0.01, and the test would fail instead of running on.
    while (tm.SlowTime) {
        ASSERT_LT(Clock().Fixed_Delta_Time, 0.5f * 0.02f);
        world.Step(0.02f);
    }
    EXPECT_EQ(Clock().Time_Scale, 1.0f);
    EXPECT_EQ(Clock().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
}

TEST_F(Time_Manager_Test, A_Hitch_Counts_In_Full_Real_Time_Though_The_Frame_Delta_Is_Capped) {
    // The ramp needs 1.9 s of real time; a hitch 0.2 s in either shortens what is left or ends it.
    for (const float hitch : {1.0f, 2.5f}) {
        SCOPED_TRACE(hitch);
        engine::World w;
        engine::Object& o = w.Create_Object("Time_Manager");
        Time_Manager& t = o.Add_Component<Time_Manager>();
        w.Step(0.02f);
        t.DoSlowmotion();
        const double started = w.Time().Real_Time;
        t.DoMotionNormal();
        for (int i = 0; i < 10; ++i) w.Step(0.02f);
        const float before = w.Time().Time_Scale;
        w.Step(hitch);
        ASSERT_LT(w.Time().Unscaled_Delta_Time, hitch) << "the engine caps the frame delta";
        // Ten frames after the first turn the scale is 0.16. A hitch of 1 s adds 0.5 and gives
        // 0.66, while one of 2.5 s would add 1.25 and is held at 1.
        EXPECT_NEAR(w.Time().Time_Scale, std::min(before + hitch / 2.0f, 1.0f), 1e-5f);
        double restored_at = t.SlowTime ? -1.0 : w.Time().Real_Time - started;
        for (int i = 0; i < 300 && restored_at < 0.0; ++i) {
            w.Step(0.02f);
            if (!t.SlowTime) restored_at = w.Time().Real_Time - started;
        }
        // The 1 s hitch ends at 1.2 s, inside the ramp, which still finishes at about 1.9 s. The
        // 2.5 s hitch outlasts it, so the restore is seen at 0.2 + 2.5 = 2.7 s.
        EXPECT_NEAR(restored_at, std::max(1.9, 0.2 + hitch), 0.03);
        EXPECT_EQ(w.Time().Time_Scale, 1.0f);
    }
}

TEST_F(Time_Manager_Test, The_First_Turn_Counts_A_Hitch_In_Full_Too) {
    world.Step(1.0f);  // the frame in which the ramp starts was a hitch
    ASSERT_LT(Clock().Unscaled_Delta_Time, 1.0f);
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    // Half of the full second is added to 0.05, giving 0.55; the capped frame delta would give
    // less.
    EXPECT_NEAR(Clock().Time_Scale, 0.05f + 1.0f / 2.0f, 1e-5f);
}

TEST_F(Time_Manager_Test, A_Wait_Time_Above_One_Never_Restores_By_Its_Own_Test) {
    tm.waitTime = 1.5f;
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    // The scale stops at 1 and so never reaches 1.5. The clock looks normal, but the flag stays
    // set and the routine stays alive, as the last checks show.
    for (int i = 0; i < 300; ++i) world.Step(0.02f);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);  // clamped
    EXPECT_EQ(Clock().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
    EXPECT_TRUE(tm.SlowTime);
    EXPECT_EQ(log.Count("DO NORMAL"), 0);
    EXPECT_EQ(world.Routine_Count(), 1u);
}

TEST_F(Time_Manager_Test, Motion_Normal_Without_Slow_Motion_Changes_Nothing) {
    tm.DoMotionNormal();
    EXPECT_EQ(world.Routine_Count(), 0u);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);
    EXPECT_EQ(Clock().Fixed_Delta_Time, 0.02f);
    EXPECT_EQ(log.Count("DO NORMAL"), 0);
}

TEST_F(Time_Manager_Test, A_Level_Unloaded_Mid_Ramp_Does_Not_Leave_The_Game_In_Slow_Motion) {
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    // 20 frames bring the scale to about 0.26, so the ramp is still far from done when its owner
    // is destroyed.
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    ASSERT_LT(Clock().Time_Scale, 0.5f);
    world.Destroy(level);
    // One frame for the destruction to take effect before the clock is read.
    world.Step(0.02f);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);
    EXPECT_EQ(Clock().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
}

// A pull like the magnet's: one impulse per physics step.
struct Step_Pusher : engine::Component {
    engine::Rigid_Body* Body = nullptr;
    // The impulse is not scaled by the step's length, so the speed gained depends on how many
    // steps run. A physics step left at 0.001 would give 20 times the gain over the same game
    // time.
    void Fixed_Update() override { Body->Add_Impulse(engine::vec3(0.0f, 0.0f, 0.01f)); }
};

TEST(Time_Manager_Later_Level, Runs_With_The_Normal_Step_After_A_Won_One) {
    test::Quiet_Log quiet;
    test::Headless_World w{test::Test_Options()};
    engine::Object& ball = w.Create_Object("Ball");
    engine::Rigid_Body& body = ball.Add_Component<engine::Rigid_Body>();
    body.Use_Gravity = false;
    ball.Add_Component<engine::Sphere_Collider>();
    ball.Add_Component<Step_Pusher>().Body = &body;
    engine::Object& won = w.Create_Object("Level_Control");
    Time_Manager& t = won.Add_Component<Time_Manager>();
    w.Step(0.02f);  // the body joins

    // One second of game time at normal speed: its physics steps and its gain in speed.
    const auto one_second = [&] {
        const long long steps = w.Time().Physics_Step_Count;
        const float speed = body.Velocity().z;
        // Fifty frames of 0.02 s match the default physics step one to one, hence the 50 steps
        // expected. Differences are returned because the slowed stretch in between adds steps and
        // speed of its own.
        for (int i = 0; i < 50; ++i) w.Step(0.02f);
        return std::pair{w.Time().Physics_Step_Count - steps, body.Velocity().z - speed};
    };
    const auto [steps_before, gain_before] = one_second();
    ASSERT_EQ(steps_before, 50);

    t.DoSlowmotion();
    t.DoMotionNormal();
    // Waits for the ramp to finish by itself, so this covers a normal restore and not the one made
    // when a level is unloaded mid-ramp.
    for (int i = 0; i < 300 && t.SlowTime; ++i) w.Step(0.02f);
    ASSERT_FALSE(t.SlowTime);
    w.Destroy(won);
    w.Step(0.02f);

    const auto [steps_after, gain_after] = one_second();
    EXPECT_EQ(steps_after, 50);
    EXPECT_NEAR(gain_after, gain_before, 1e-4f);
}

}  // namespace
