// The sky and fog of where the game is: a loaded level gives the main camera its look while the
// camera is at the level, the home stage far away keeps its own behind the menus, and a level's
// look with a field missing or wrong is refused naming the file, object and field.
#include "game/gameplay/level_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/core/scene_check.h"
#include "engine/render/camera.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using engine::vec3;

namespace {

// Compared exactly, because the camera is expected to take a look over whole; a blend between two
// looks would fail.
void Expect_Look(const engine::Camera& camera, const Camera_Look& look) {
    EXPECT_EQ(camera.Draw_Sky, look.Draw_Sky);
    EXPECT_EQ(camera.Sky_Top, look.Sky_Top);
    EXPECT_EQ(camera.Sky_Horizon, look.Sky_Horizon);
    EXPECT_EQ(camera.Fog_Start, look.Fog_Start);
    EXPECT_EQ(camera.Fog_End, look.Fog_End);
}

class Level_Environment_Main : public ::testing::Test {
  protected:
    void SetUp() override {
        // Quorv holds pointers shared by the whole process, so those left by an earlier test's
        // world are dropped before this one is built.
        Quorv::Clear();
        // A data folder of its own, emptied first, makes the scene start from no saved state
        // whatever ran before.
        data_ = fs::temp_directory_path() / ("level_environment_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS_DIR);
        o.Data_Dir = data_;
        world_ = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result main = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(main.Ok) << main.Error;
        test::Step_Frames(*world_, 60);  // to the home screen
        cameras_ = Quorv::Camera_Control;
        ASSERT_NE(cameras_, nullptr);
        ASSERT_NE(cameras_->Camera, nullptr);
    }
    // Runs even when an ASSERT in SetUp has failed. The world goes before Quorv is cleared and
    // before its data folder is removed, since it may still use both while shutting down.
    void TearDown() override {
        if (world_) world_->Shutdown();
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<test::Headless_World> world_;
    Camera_Control* cameras_ = nullptr;
};

TEST_F(Level_Environment_Main, The_Camera_Wears_The_Look_Of_Where_It_Is) {
    engine::Camera& camera = *cameras_->Camera;
    const Camera_Look home =
        world_->Find_Path(world_->Main_Scene(), "Home_Stage")->Get_Component<Level_Environment>()->Look();
    Expect_Look(camera, home);

    // A lava level loaded behind the home screen (at the origin, far from the stage).
    engine::Object& level = world_->Create_Object("Sun");
    auto& lava = level.Add_Component<Level_Environment>();
    lava.Sky_Top = vec3(0.2f, 0.05f, 0.1f);
    lava.Sky_Horizon = vec3(0.9f, 0.35f, 0.15f);
    lava.Fog_Start = 70.0f;
    lava.Fog_End = 220.0f;
    test::Step_Frames(*world_, 1);
    {
        SCOPED_TRACE("at home, the level loaded behind");
        Expect_Look(camera, home);
    }
    // A cut into the level draws its sky in that very frame.
    cameras_->Cut_To(vec3(0.0f, 5.0f, -8.0f), engine::quat(1, 0, 0, 0), 60.0f);
    {
        SCOPED_TRACE("cut into the level");
        Expect_Look(camera, lava.Look());
    }
    test::Step_Frames(*world_, 1);
    // Like the cut above, this gets no frame before its check, so the look must change inside the
    // call itself; leaving it to the next update would show the old sky for a frame.
    cameras_->Set_Home_Camera();
    {
        SCOPED_TRACE("back home");
        Expect_Look(camera, home);
    }
    cameras_->Cut_To(vec3(0.0f, 5.0f, 400.0f), engine::quat(1, 0, 0, 0), 60.0f);
    world_->Destroy(level);
    // These frames let the destroyed level leave the world, after which its look must no longer be
    // found, even with the camera still away from home.
    test::Step_Frames(*world_, 2);
    {
        // Nothing of the level is left: the nearest look is the stage's, the camera's own.
        SCOPED_TRACE("the level gone");
        Expect_Look(camera, cameras_->Own_Look());
        Expect_Look(camera, home);
    }
}

class Level_Environment_Data : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        root_ = fs::temp_directory_path() / ("level_environment_data_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
    }
    void TearDown() override {
        Quorv::Clear();
        fs::remove_all(root_);
    }
    // fields follows the type and a comma inside the component's object, so it must hold at least
    // one field and no trailing comma. Each call replaces the file, and the temporary stream
    // closes it before a world loads it.
    void Write(const std::string& fields) {
        std::ofstream(root_ / "scenes/Looks.json")
            << R"({"objects": [{"name": "Sun", "components": [{"type": "Level_Environment", )" << fields
            << "}]}]}";
    }

    test::Quiet_Log quiet_;
    fs::path root_;
};

TEST_F(Level_Environment_Data, A_Missing_Or_Wrong_Field_Is_Named) {
    const std::string sky = R"("Sky_Top": [0.2, 0.5, 0.9], "Sky_Horizon": [0.8, 0.9, 1], )";
    struct Case {
        std::string Fields;
        const char* Field;  // empty: no problem
        const char* Message;
    };
    const Case cases[] = {
        {sky + R"("Fog_Start": 90, "Fog_End": 260)", "", ""},
        {R"("Sky_Horizon": [0.8, 0.9, 1], "Fog_Start": 90, "Fog_End": 260)", "Sky_Top", "must be set"},
        {R"("Sky_Top": [0.2, 0.5, 0.9], "Sky_Horizon": [0.8, 1.5, 1], "Fog_Start": 90, "Fog_End": 260)",
         "Sky_Horizon", "each channel from 0 to 1"},
        {sky + R"("Fog_End": 260)", "Fog_Start", "must be set"},
        {sky + R"("Fog_Start": 90)", "Fog_End", "past Fog_Start"},
        {sky + R"("Fog_Start": 90, "Fog_End": 80)", "Fog_End", "past Fog_Start"},
        {sky + R"("Fog_Start": 90, "Fog_End": 600)", "Fog_End", "far clip (500)"},
    };
    // Loading accepts missing fields and out-of-range values; the data check is what refuses them.
    // A missing Fog_End gets the same message as one of 80 below a start of 90, while 600 is past
    // the start but beyond the camera's far clip of 500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fields);
        Write(c.Fields);
        test::Headless_World world(test::Test_Options(root_.string()));
        // The main camera the fog must stay within.
        auto& cameras = world.Create_Object("Camera_Control").Add_Component<Camera_Control>();
        cameras.Camera = &world.Create_Object("Main_Camera").Add_Component<engine::Camera>();
        // Set by hand because no main scene is loaded here. It must be in place before the data
        // check, which compares the fog with this camera's far clip.
        Quorv::Camera_Control = &cameras;
        const engine::Scene_Result r = world.Load_Scene_Now("Looks");
        ASSERT_TRUE(r.Ok) << r.Error;
        engine::Data_Check check;
        engine::Check_Scene_Data(world, r.Handle, check);
        if (*c.Field == '\0') {
            EXPECT_TRUE(check.Ok()) << check.Problems()[0].Text();
        } else {
            ASSERT_EQ(check.Problems().size(), 1u);
            const std::string text = check.Problems()[0].Text();
            // rfind with position 0 matches only at the very start, so this is a starts-with test:
            // the message must open with file, object, component and field in that order.
            EXPECT_EQ(text.rfind("scenes/Looks.json: object \"Sun\": Level_Environment: field \"" +
                                     std::string(c.Field) + "\": ",
                                 0),
                      0u)
                << text;
            EXPECT_NE(text.find(c.Message), std::string::npos) << text;
        }
        // The world shuts down first; without the Clear after it, Quorv would keep a pointer to
        // this iteration's camera control once the world is gone.
        world.Shutdown();
        Quorv::Clear();
    }
    // A value of the wrong kind fails the load itself.
    Write(sky + R"("Fog_Start": 90, "Fog_End": "far")");
    // No camera is set up this time, because a string where a number belongs stops the load before
    // any data check.
    test::Headless_World world(test::Test_Options(root_.string()));
    const engine::Scene_Result r = world.Load_Scene_Now("Looks");
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("scenes/Looks.json: object \"Sun\": Level_Environment: field \"Fog_End\""),
              std::string::npos)
        << r.Error;
}

}  // namespace
