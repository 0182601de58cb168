#include "game/gameplay/time_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace {

class Time_Manager_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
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
    // Only the time scale came back: the short physics step stays.
    EXPECT_FLOAT_EQ(Clock().Fixed_Delta_Time, 0.001f);
    EXPECT_EQ(world.Routine_Count(), 0u);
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
        EXPECT_NEAR(w.Time().Time_Scale, std::min(before + hitch / 2.0f, 1.0f), 1e-5f);
        double restored_at = t.SlowTime ? -1.0 : w.Time().Real_Time - started;
        for (int i = 0; i < 300 && restored_at < 0.0; ++i) {
            w.Step(0.02f);
            if (!t.SlowTime) restored_at = w.Time().Real_Time - started;
        }
        EXPECT_NEAR(restored_at, std::max(1.9, 0.2 + hitch), 0.03);
        EXPECT_EQ(w.Time().Time_Scale, 1.0f);
    }
}

TEST_F(Time_Manager_Test, The_First_Turn_Counts_A_Hitch_In_Full_Too) {
    world.Step(1.0f);  // the frame in which the ramp starts was a hitch
    ASSERT_LT(Clock().Unscaled_Delta_Time, 1.0f);
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    EXPECT_NEAR(Clock().Time_Scale, 0.05f + 1.0f / 2.0f, 1e-5f);
}

TEST_F(Time_Manager_Test, A_Wait_Time_Above_One_Never_Restores_By_Its_Own_Test) {
    tm.waitTime = 1.5f;
    tm.DoSlowmotion();
    tm.DoMotionNormal();
    for (int i = 0; i < 300; ++i) world.Step(0.02f);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);  // clamped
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
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    ASSERT_LT(Clock().Time_Scale, 0.5f);
    world.Destroy(level);
    world.Step(0.02f);
    EXPECT_EQ(Clock().Time_Scale, 1.0f);
    EXPECT_FLOAT_EQ(Clock().Fixed_Delta_Time, 0.001f);
}

}  // namespace
