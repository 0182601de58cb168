/*
 * Checks how the traps move and how they offer their colliders. A trap is added to a ready world,
 * the game starts a level, and after each frame the pose is compared with a formula. BallTrap
 * follows the world's clock and has no tween, while HammerTrap and PunchTrap are driven by a tween
 * whose elapsed time feeds the formula. Traps start on the level-play signal, so a trap has to
 * exist and be active before Play_Level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/physics/collider.h"
#include "game/gameplay/ball_trap.h"
#include "game/gameplay/hammer_trap.h"
#include "game/gameplay/punch_trap.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

struct Traps_Test : ::testing::Test {
    template <class T>
    T& Trap(const char* name) {
        return run.Add<T>(name);
    }
    // Degrees between two rotations.
    static float Degrees_Between(engine::quat a, engine::quat b) {
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // of 1 keeps rounding from pushing acos out of its range, which would give NaN.
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
    test::Run_World run;
};

// Default values swing ±1 degree about z, once every 2π seconds of game time, from a phase
// drawn at level start; when play stops the trap keeps its last pose.
TEST_F(Traps_Test, BallTrap_Swings_By_The_Sine_Of_Game_Time_While_The_Level_Plays) {
    BallTrap& trap = Trap<BallTrap>("BallTrap");
    trap.Transform().Set_Local_Euler_Angles(vec3(30, 40, 50));  // overwritten from the first frame
    run.game->Play_Level();
    EXPECT_GE(trap.initOffset, 0.0f);
    EXPECT_LE(trap.initOffset, 1.0f);
    float low = 1.0f, high = -1.0f;
    // 2π / 0.0625 is about 100.5, so 101 frames cover a full period and both extremes are met
    // whatever the phase.
    const int frames = static_cast<int>(glm::two_pi<float>() / 0.0625f) + 1;
    for (int i = 0; i < frames; ++i) {
        run.Step();
        const double t = run.world.Time().Time;
        const vec3 angles = trap.Transform().Local_Euler_Angles();
        EXPECT_NEAR(angles.z, std::sin(trap.initOffset + t), 1e-4) << t;
        EXPECT_NEAR(angles.x, 0.0f, 1e-5f);
        EXPECT_NEAR(angles.y, 0.0f, 1e-5f);
        low = std::min(low, angles.z);
        high = std::max(high, angles.z);
    }
    EXPECT_NEAR(low, -1.0f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
    EXPECT_FALSE(trap.GetTween());

    run.game->Level_Completed();
    // Taken after the level has ended and compared exactly, so even a small further swing in the
    // next 20 frames would fail.
    const engine::quat last = trap.Transform().Local_Rotation();
    run.Step(20);
    EXPECT_EQ(trap.Transform().Local_Rotation(), last);
}

TEST_F(Traps_Test, HammerTrap_Swings_Linearly_To_Minus_90_About_Z_And_Back_Each_Second) {
    HammerTrap& trap = Trap<HammerTrap>("HammerTrap");
    run.game->Play_Level();
    for (int i = 0; i < 64; ++i) {
        run.Step();
        // Time comes from the tween itself, so the formula holds whichever frame it started in.
        const float t = trap.GetTween().Elapsed();
        const float phase = std::fmod(t, 2.0f);
        // A triangle wave over two seconds: at 0.5 s the angle is -45, at 1 s -90, and at 1.5 s
        // the phase folds back to 0.5 and gives -45 again.
        const float expected = -90.0f * (phase <= 1.0f ? phase : 2.0f - phase);
        EXPECT_NEAR(trap.Transform().Local_Euler_Angles().z, expected, 0.01f) << t;
        if (i == 40) run.game->Level_Failed();  // the level's end does not stop it
    }
    EXPECT_GT(trap.GetTween().Elapsed(), 3.9f);
}

TEST_F(Traps_Test, PunchTrap_Spins_200_Degrees_A_Second_About_Its_Local_Y) {
    PunchTrap& trap = Trap<PunchTrap>("PunchTrap");
    run.game->Play_Level();
    for (int i = 0; i < 100; ++i) {
        run.Step(1, 0.02f);
        const float t = trap.GetTween().Elapsed();
        // Compared as rotations because the trap turns past 360 degrees: the 2 s run covers about
        // 400, where an angle read back could wrap.
        const engine::quat expected = glm::angleAxis(glm::radians(200.0f * t), vec3(0, 1, 0));
        // Within a loop of 0.01 s the library's default easing leads by up to half a degree.
        EXPECT_LT(Degrees_Between(trap.Transform().Local_Rotation(), expected), 0.6f) << t;
    }
}

TEST_F(Traps_Test, A_Trap_Disabled_At_Level_Start_Waits_For_The_Next_Start) {
    HammerTrap& trap = Trap<HammerTrap>("HammerTrap");
    trap.Game_Object().Set_Active(false);
    run.game->Play_Level();
    // Enabled after the start signal has gone out, so the trap stays still until the next one. The
    // repeated call checks that it does not register twice.
    trap.Game_Object().Set_Active(true);
    trap.Game_Object().Set_Active(true);
    run.Step(10);
    EXPECT_FALSE(trap.GetTween());
    EXPECT_EQ(trap.Transform().Local_Rotation(), engine::quat(1, 0, 0, 0));
    // Counted before the second start, so tweens that belong to other objects do not affect the
    // result.
    const size_t running = engine::Tweens::Of(run.world).Active_Count();
    run.game->Play_Level();
    run.Step(2);
    EXPECT_TRUE(trap.GetTween());
    EXPECT_EQ(engine::Tweens::Of(run.world).Active_Count(), running + 1) << "enabled twice, registered once";
}

TEST_F(Traps_Test, Traps_Offer_Their_Volumes_Cost_And_Switch_The_Volumes_Off_In_Order) {
    PunchTrap& trap = Trap<PunchTrap>("PunchTrap");
    trap.LosingBall_Amount = 6;
    EXPECT_EQ(static_cast<ITrap&>(trap).Get_LoseBall_Amount(), 6);
    trap.SetCollidersFalse();  // none yet
    auto& a = trap.Game_Object().Add_Component<engine::Box_Collider>();
    // This collider sits on a child object, so the trap has to work from its list and not just
    // from its own object.
    auto& b = run.Add<engine::Sphere_Collider>("Head", &trap.Game_Object());
    trap._colliders = {&a, &b};
    EXPECT_EQ(trap.GetColliders().size(), 2u);
    trap.SetCollidersFalse();
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(b.Enabled());
}

}  // namespace
