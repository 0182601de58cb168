// The first level drawn offscreen as a player sees it: a few seconds into the run, at an
// evolution and from the final-fight camera. The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int R, G, B;
};

// Share of the pixels in a box (fractions of the picture) that are near a colour.
double Share_Near(const engine::Image_Data& img, Rgb c, float x0, float y0, float x1, float y1, int tol = 40) {
    const int ax = static_cast<int>(x0 * img.Width), bx = static_cast<int>(x1 * img.Width);
    const int ay = static_cast<int>(y0 * img.Height), by = static_cast<int>(y1 * img.Height);
    size_t near = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            ++all;
            if (std::abs(img.Rgba[i] - c.R) + std::abs(img.Rgba[i + 1] - c.G) + std::abs(img.Rgba[i + 2] - c.B) <
                tol)
                ++near;
        }
    return all ? static_cast<double>(near) / static_cast<double>(all) : 0.0;
}

class Level_Shots : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("level_shots_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o;
        o.Assets_Root = RUNNER_SOURCE_ASSETS_DIR;
        o.Data_Dir = data_;
        o.Headless = false;
        world_ = std::make_unique<engine::World>(o);
        engine::App_Options ao;
        ao.Screenshot = "unused.png";  // offscreen, as the runner's screenshot option
        engine::Add_Standard_Systems(*world_, ao);
        renderer_ = world_->Get_System<engine::Renderer>();
        if (!renderer_) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        fs::create_directories(RUNNER_ARTEFACT_DIR);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }
    void Step(int frames) { test::Step_Frames(*world_, frames); }
    engine::Image_Data Shot(const std::string& name) {
        engine::Image_Data img;
        renderer_->Capture_Next_Frame(&img);
        world_->Step(1.0f / 60);
        std::string error;
        EXPECT_TRUE(engine::Write_Png(fs::path(RUNNER_ARTEFACT_DIR) / (name + ".png"), img, error)) << error;
        return img;
    }
    // The level under the main scene, linked and playing, as the game section leaves it.
    void Play(const char* level) {
        Step(120);  // past the loading cover and the home screen
        const engine::Scene_Result r = world_->Load_Scene_Now(level);
        ASSERT_TRUE(r.Ok) << r.Error;
        engine::Object* root = world_->Find_Root(r.Handle, "Level_Control");
        ASSERT_NE(root, nullptr);
        Quorv::Level_Control = root->Get_Component<Level_Control>();
        Quorv::Player_Control = Quorv::Level_Control->Player_Control;
        Quorv::Level_Control->Init_Level({}, {});
        Quorv::UI_Control->Game_Screen->Show();
        Quorv::Game_Control->Play_Level();
    }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace

TEST_F(Level_Shots, TheFirstLevelAFewSecondsIn) {
    Play("Level_1");
    Step(180);
    const engine::Image_Data img = Shot("level_1_run");
    ASSERT_GT(img.Width, 0);
}

TEST_F(Level_Shots, TheFinalFightCamera) {
    Play("Level_1");
    Step(2);
    Player_Control& player = *Quorv::Player_Control;
    player.Current_Position = player.Current_Level_Position = player.Total_Level_Spline_Length - 1.0f;
    Step(90);
    const engine::Image_Data img = Shot("level_1_final_fight");
    ASSERT_GT(img.Width, 0);
}
