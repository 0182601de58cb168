/*
 * Drives the camera control in a headless world with fixed time steps and checks where the main
 * camera and a shaken object end up. A glide is a tween from the main camera's current view to a
 * pose camera's position, rotation and field of view, and it advances only as the world is
 * stepped. A shake is a tween on a given transform, guarded by the `gameShaking` flag so that one
 * runs at a time. The last test loads the real main scene and repeats a glide with the cameras
 * wired there.
 */
#include "game/gameplay/camera_control.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/core/quorv.h"
#include "game/gameplay/time_manager.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

// The references are initialised from one another in the order written: the world first, then the
// root, then the components on it. Moving `world` below them would use it before it is built.
class Camera_Control_Test : public ::testing::Test {
  protected:
    // The main camera starts away from the pose in position, rotation and field of view, so
    // `At_Pose` cannot hold before a glide has changed all three.
    void SetUp() override {
        engine::Log::Set_Console(false);
        control.Camera = &main_camera;
        main_camera.Transform().Set_Position(vec3(0, 5, -8));
        main_camera.Field_Of_View = 60.0f;
        pose.Transform().Set_Position(vec3(2, 10, 30));
        pose.Transform().Set_Euler_Angles(vec3(35, -20, 0));
        pose.Field_Of_View = 45.0f;
        pose.Game_Object().Set_Active(false);  // poses never render
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    // Compares with the literal numbers from `SetUp`, not with `pose`, so a test may move the pose
    // afterwards. A quaternion and its negative are the same rotation, hence the absolute value of
    // the dot product. That value is the cosine of half the angle between them, so the 1e-5 margin
    // allows about half a degree.
    bool At_Pose() const {
        const engine::Transform& c = main_camera.Transform();
        return glm::length(c.Position() - vec3(2, 10, 30)) < 1e-4f &&
               std::abs(std::abs(glm::dot(c.Rotation(), engine::Quat_From_Euler(vec3(35, -20, 0)))) - 1.0f) <
                   1e-5f &&
               std::abs(main_camera.Field_Of_View - 45.0f) < 1e-4f;
    }

    test::Headless_World world;
    engine::Object& root = world.Create_Object("Camera_Control");
    Camera_Control& control = root.Add_Component<Camera_Control>();
    engine::Camera& main_camera = world.Create_Object("Main_Camera", &root).Add_Component<engine::Camera>();
    engine::Camera& pose = world.Create_Object("Pose").Add_Component<engine::Camera>();
    engine::Object& anchor = world.Create_Object("Anchor");
};

TEST_F(Camera_Control_Test, A_Glide_Reaches_The_Pose_Read_When_It_Started) {
    control.Set_Selected_Camera(&pose, 0.5f);
    pose.Transform().Set_Position(vec3(-50, 0, 0));  // later moves are not followed
    pose.Field_Of_View = 90.0f;
    // 10 steps of 0.02 s are 0.2 s of the 0.5 s glide; the 15 below bring it to 0.5 s.
    Steps(10, 0.02f);
    EXPECT_FALSE(At_Pose());
    Steps(15, 0.02f);
    EXPECT_TRUE(At_Pose());
}

TEST_F(Camera_Control_Test, Home_And_Game_Views_Glide_In_Half_A_Second) {
    control.Home_Camera = &pose;
    control.Set_Home_Camera();
    Steps(25, 0.02f);
    EXPECT_TRUE(At_Pose());
    engine::Camera& game = world.Create_Object("Game").Add_Component<engine::Camera>();
    game.Transform().Set_Position(vec3(0, 1, 2));
    control.Game_Camera = &game;
    control.Set_Game_Camera();
    Steps(25, 0.02f);
    // Compared exactly: a finished glide must land on the end value, not merely near it.
    EXPECT_EQ(main_camera.Transform().Position(), vec3(0, 1, 2));
}

TEST_F(Camera_Control_Test, Slow_Motion_Stretches_The_Finish_Glide) {
    Time_Manager& tm = world.Create_Object("Time_Manager").Add_Component<Time_Manager>();
    world.Step(0.02f);
    // The won duel's order: slow down, glide, start the ramp back.
    tm.DoSlowmotion();
    control.Set_Selected_Camera(&pose, 0.5f);
    tm.DoMotionNormal();
    // Sums the unscaled step lengths, while the glide runs on scaled time. The 10 s cap turns a
    // glide that never arrives into a failed check instead of an endless loop.
    double real = 0.0;
    while (!At_Pose() && real < 10.0) {
        world.Step(0.02f);
        real += 0.02;
    }
    EXPECT_TRUE(At_Pose());
    // Game time under the ramp is 0.05 r + r^2 / 4 after r real seconds: 0.5 s of it takes 1.32 s.
    EXPECT_NEAR(real, 1.32, 0.04);
}

TEST_F(Camera_Control_Test, A_Second_Shake_Within_Half_A_Second_Is_Refused) {
    anchor.Transform().Set_Position(vec3(0, 1, 4));
    control.Shake_GameCamera(&anchor.Transform());
    EXPECT_TRUE(control.gameShaking);
    Steps(10, 0.02f);
    EXPECT_NE(anchor.Transform().Position(), vec3(0, 1, 4));
    control.Shake_GameCamera(&anchor.Transform());
    // Still one tween: the refused call neither stacked a second shake nor restarted the first.
    EXPECT_EQ(engine::Tweens::Of(world).Active_Count(), 1u);
    // 10 + 16 steps make 0.52 s. Had the second call restarted the shake at 0.2 s, it would run
    // until 0.7 s and the flag would still be set.
    Steps(16, 0.02f);  // 0.5 s after the first contact
    EXPECT_FALSE(control.gameShaking);
    EXPECT_EQ(anchor.Transform().Position(), vec3(0, 1, 4));
    control.Shake_GameCamera(&anchor.Transform());
    EXPECT_TRUE(control.gameShaking);
    EXPECT_EQ(engine::Tweens::Of(world).Active_Count(), 1u);
}

TEST_F(Camera_Control_Test, A_Shaken_Object_Destroyed_Mid_Shake_Does_Not_Block_Later_Shakes) {
    control.Shake_GameCamera(&anchor.Transform());
    Steps(5, 0.02f);
    world.Destroy(anchor);
    Steps(2, 0.02f);
    // Only 0.14 s have passed, so the flag was released by the loss of the target and not by the
    // shake running its full time.
    EXPECT_FALSE(control.gameShaking);
    engine::Object& next_anchor = world.Create_Object("Next_Anchor");
    control.Shake_GameCamera(&next_anchor.Transform());
    EXPECT_TRUE(control.gameShaking);
}

TEST(Camera_Control_Scene, The_Main_Scene_Wires_The_Main_Camera_And_Its_Poses) {
    engine::Log::Set_Console(false);
    // Cleared before the load and again at the end, because the static pointers would otherwise
    // outlive this test's local world.
    Quorv::Clear();
    test::Headless_World world;
    const engine::Scene_Result r = world.Load_Scene_Now("Main");
    ASSERT_TRUE(r.Ok) << r.Error;
    Camera_Control* control = Quorv::Camera_Control;
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->Camera, nullptr);
    ASSERT_NE(control->Home_Camera, nullptr);
    ASSERT_NE(control->Game_Camera, nullptr);
    world.Step(0.02f);
    EXPECT_EQ(engine::Camera::Main(world), control->Camera);
    // The home section glides to the home pose 0.1 s after start; let that glide end first.
    for (int i = 0; i < 40; ++i) world.Step(0.02f);
    control->Set_Game_Camera();
    // 30 steps are 0.6 s, a little more than the half second the glide takes.
    for (int i = 0; i < 30; ++i) world.Step(0.02f);
    EXPECT_EQ(control->Camera->Transform().Position(), control->Game_Camera->Transform().Position());
    EXPECT_EQ(control->Camera->Field_Of_View, control->Game_Camera->Field_Of_View);
    Quorv::Clear();
}

}  // namespace
