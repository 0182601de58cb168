// A paused clock: game time, scaled waits and physics stand still while frames, real time and
// real waits go on; the time scale the game set is left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/test_support.h"

namespace {

struct Waiter : engine::Component {
    std::vector<std::string> log;
    int fixed_updates = 0;
    engine::Routine Wait_Scaled(double s) {
        co_await engine::Wait_Seconds(s);
        log.push_back("scaled");
    }
    engine::Routine Wait_Real(double s) {
        co_await engine::Wait_Real_Seconds(s);
        log.push_back("real");
    }
    engine::Routine Wait_Physics() {
        co_await engine::Wait_Physics_Step();
        log.push_back("physics");
    }
    void Fixed_Update() override { ++fixed_updates; }
};

constexpr float Frame = 0.1f;

using Clock_Pause_Physics = physics_test::Physics_Fixture;

}  // namespace

TEST(Clock_Pause, AOneSecondWaitAcrossAPauseEndsAfterOneSecondOfPlay) {
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Waiter>();
    r.Start_Routine(r.Wait_Scaled(1.0));
    test::Step_Frames(w, 4, Frame);  // 0.4 s of play

    w.Time().Paused = true;
    const double game_time = w.Time().Time;
    const double real_time = w.Time().Real_Time;
    const long long frames = w.Time().Frame_Count;
    test::Step_Frames(w, 600, Frame);  // a minute behind the pause
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(w.Time().Time, game_time);
    EXPECT_EQ(w.Time().Delta_Time, 0.0f);
    EXPECT_EQ(w.Time().Unscaled_Delta_Time, Frame);
    EXPECT_NEAR(w.Time().Real_Time - real_time, 60.0, 1e-3);
    EXPECT_EQ(w.Time().Frame_Count, frames + 600);

    w.Time().Paused = false;
    test::Step_Frames(w, 5, Frame);  // 0.9 s of play in all
    EXPECT_TRUE(r.log.empty());
    test::Step_Frames(w, 1, Frame);
    EXPECT_EQ(r.log, (std::vector<std::string>{"scaled"}));
}

TEST(Clock_Pause, RealWaitsGoOnAndTheTimeScaleIsLeftAlone) {
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Waiter>();
    w.Time().Time_Scale = 0.25f;  // the game's slow motion, set before the pause
    w.Time().Paused = true;
    r.Start_Routine(r.Wait_Real(0.5));
    r.Start_Routine(r.Wait_Scaled(0.01));
    test::Step_Frames(w, 6, Frame);
    EXPECT_EQ(r.log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(w.Time().Time_Scale, 0.25f);

    w.Time().Paused = false;
    w.Step(Frame);
    EXPECT_EQ(r.log, (std::vector<std::string>{"real", "scaled"}));
    EXPECT_FLOAT_EQ(w.Time().Delta_Time, Frame * 0.25f);
}

TEST(Clock_Pause, NoPhysicsStepRunsWhilePaused) {
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Waiter>();
    w.Step(0.05f);  // 2 steps and a half in the accumulator's hands
    const long long steps = w.Time().Physics_Step_Count;
    const int fixed = r.fixed_updates;
    ASSERT_EQ(steps, 2);

    w.Time().Paused = true;
    r.Start_Routine(r.Wait_Physics());
    test::Step_Frames(w, 100, Frame);
    EXPECT_EQ(w.Time().Physics_Step_Count, steps);
    EXPECT_EQ(r.fixed_updates, fixed);
    EXPECT_TRUE(r.log.empty());

    // Play takes up the half step it had: 0.01 s more makes the next one.
    w.Time().Paused = false;
    w.Step(0.0101f);
    EXPECT_EQ(w.Time().Physics_Step_Count, steps + 1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"physics"}));
}

TEST_F(Clock_Pause_Physics, AFallingBodyHangsWhilePausedAndFallsOnAfter) {
    engine::Object& ball = Make("Ball", engine::vec3(0.0f, 10.0f, 0.0f));
    ball.Add_Component<engine::Rigid_Body>();
    ball.Add_Component<engine::Sphere_Collider>();
    Frames(10);
    const engine::vec3 before = ball.Transform().Position();
    ASSERT_LT(before.y, 10.0f);

    W.Time().Paused = true;
    Frames(500);
    EXPECT_EQ(ball.Transform().Position(), before);

    W.Time().Paused = false;
    Frames(10);
    EXPECT_LT(ball.Transform().Position().y, before.y - 0.05f);
}
