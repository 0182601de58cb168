// The home stage in the real main scene, headless: a window frames the runner into its rect on
// every shape of screen and follows a new size, the home view is a cut that no glide still running
// undoes, and a glide from there to a far view is a cut too.
#include "game/ui/home_stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

class Home_Stage_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("home_stage_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS_DIR);
        o.Data_Dir = data_;
        world_ = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result main = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(main.Ok) << main.Error;
        stage_ = world_->Find_Path(world_->Main_Scene(), "Home_Stage")->Get_Component<Home_Stage>();
        ASSERT_NE(stage_, nullptr);
    }
    void TearDown() override {
        if (world_) world_->Shutdown();
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }
    void Step(int frames) { test::Step_Frames(*world_, frames); }
    void Resize(int width, int height) {
        engine::Screen& s = engine::Screen::Of(*world_);
        s.Width = width;
        s.Height = height;
    }
    engine::UI_Rect Rect_Of(const std::string& path) {
        const engine::Screen& s = engine::Screen::Of(*world_);
        engine::UI_System::Of(*world_).Layout(engine::vec2(float(s.Width), float(s.Height)));
        return engine::Rect_Transform::Of(*world_->Find_Path(world_->Main_Scene(), path)).Screen_Rect();
    }
    // Where a point shows on the screen (pixels, top-left origin) through the main camera.
    engine::vec2 On_Screen(engine::vec3 p) {
        const engine::Camera* camera = Quorv::Camera_Control->Camera;
        const engine::Screen& s = engine::Screen::Of(*world_);
        const glm::vec4 clip = camera->Projection_Matrix(float(s.Width) / float(s.Height)) *
                               camera->View_Matrix() * glm::vec4(p, 1.0f);
        return {(clip.x / clip.w * 0.5f + 0.5f) * float(s.Width),
                (0.5f - clip.y / clip.w * 0.5f) * float(s.Height)};
    }
    engine::vec3 Camera_Position() { return Quorv::Camera_Control->Camera->Transform().Position(); }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<test::Headless_World> world_;
    Home_Stage* stage_ = nullptr;
};

}  // namespace

// The runner's feet and the top of its tallest hat both lie in the home screen's place for it,
// filling most of its height, on a tablet, a 9:16 phone and a tall one; a new size is framed
// again at the next frame.
TEST_F(Home_Stage_Test, TheRunnerFillsItsPlaceOnEveryShapeOfScreen) {
    Resize(540, 960);
    Step(12);
    ASSERT_TRUE(Quorv::UI_Control->Home_Screen->Game_Object().Active_In_Hierarchy());
    ASSERT_TRUE(stage_->Shown());
    const struct { int width, height; } screens[] = {{540, 960}, {720, 960}, {540, 1170}, {1080, 1920}};
    for (const auto& size : screens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Resize(size.width, size.height);
        Step(1);
        const engine::UI_Rect spot = Rect_Of("UI/Home_Screen/Runner_Spot");
        const engine::vec3 feet = stage_->Subject->Transform().Position();
        const engine::vec2 low = On_Screen(feet);
        const engine::vec2 high = On_Screen(feet + engine::vec3(0.0f, stage_->Subject_Height, 0.0f));
        for (const engine::vec2 p : {low, high}) {
            EXPECT_GT(p.x, spot.Min.x);
            EXPECT_LT(p.x, spot.Max.x);
            EXPECT_GE(p.y, spot.Min.y - 0.5f);
            EXPECT_LE(p.y, spot.Max.y + 0.5f);
        }
        EXPECT_GT(low.y - high.y, 0.7f * spot.Height());
    }
}

// The home view is reached at once, and a glide begun before (here to a level's follow view)
// does not carry the camera off it; from there a glide to a view far away is a cut as well.
TEST_F(Home_Stage_Test, TheHomeViewIsACutAndAFarGlideIsOne) {
    Step(12);
    Camera_Control& cameras = *Quorv::Camera_Control;
    engine::Object& near_pose = world_->Create_Object("Near_Pose");
    near_pose.Transform().Set_Position(engine::vec3(0.0f, 8.5f, -11.5f));
    auto& near_camera = near_pose.Add_Component<engine::Camera>();
    near_pose.Set_Active(false);
    cameras.Camera->Transform().Set_Position(engine::vec3(0.0f, 5.0f, -8.0f));
    cameras.Set_Selected_Camera(&near_camera, 0.5f);  // a short glide: it takes its time
    Step(3);
    const engine::vec3 gliding = Camera_Position();
    EXPECT_GT(glm::distance(gliding, engine::vec3(0.0f, 5.0f, -8.0f)), 1e-3f);
    EXPECT_GT(glm::distance(gliding, near_pose.Transform().Position()), 1e-2f);

    cameras.Set_Home_Camera();
    const engine::vec3 home = cameras.Home_Camera->Transform().Position();
    EXPECT_LT(glm::distance(Camera_Position(), home), 1e-3f);
    Step(40);
    EXPECT_LT(glm::distance(Camera_Position(), home), 1e-3f) << "the glide went on";

    cameras.Set_Selected_Camera(&near_camera, 0.5f);  // 3000 units away
    EXPECT_LT(glm::distance(Camera_Position(), near_pose.Transform().Position()), 1e-3f);
}
