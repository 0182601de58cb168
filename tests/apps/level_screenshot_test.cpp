// The first level drawn offscreen as a player sees it, played by the main scene's own flow: a
// few seconds into the run, at an evolution and from the final-fight camera. The pictures are
// kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/object.h"
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int R, G, B;
};

// Colours as level 1 draws them under its sun.
constexpr Rgb Road{89, 95, 124};
constexpr Rgb Rookie_Shirt{54, 211, 102};
constexpr Rgb Brawler_Shirt{255, 134, 23};
constexpr Rgb Arena{197, 159, 255};

// Share of the pixels in a box (fractions of the picture) for which is(r, g, b) holds.
template <class Pred>
double Share(const engine::Image_Data& img, float x0, float y0, float x1, float y1, Pred is) {
    const int ax = static_cast<int>(x0 * img.Width), bx = static_cast<int>(x1 * img.Width);
    const int ay = static_cast<int>(y0 * img.Height), by = static_cast<int>(y1 * img.Height);
    size_t hits = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            ++all;
            if (is(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2])) ++hits;
        }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
}

double Share_Near(const engine::Image_Data& img, Rgb c, float x0, float y0, float x1, float y1) {
    return Share(img, x0, y0, x1, y1, [c](int r, int g, int b) {
        return std::abs(r - c.R) + std::abs(g - c.G) + std::abs(b - c.B) < 40;
    });
}

// Sky blue, a flat clear colour or a gradient: bright blue with somewhat more green than red
// (the arena's lilac has less, the blue balls far more).
double Sky_Share(const engine::Image_Data& img, float x0, float y0, float x1, float y1) {
    return Share(img, x0, y0, x1, y1,
                 [](int r, int g, int b) { return b > 200 && g > r + 15 && g < r + 110; });
}

class Level_Shots : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("level_shots_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        test::Offscreen_World w = test::Make_Offscreen_World(data_);
        world_ = std::move(w.World);
        renderer_ = w.Renderer;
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
    engine::Image_Data Shot(const std::string& name) { return test::Shot(*world_, *renderer_, name); }
    // The main scene's own flow: home presses play, the game section loads level 1 and plays.
    void Play_First_Level() {
        for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        ASSERT_NE(Quorv::Player_Control, nullptr);
    }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
};

}  // namespace

// One play of level 1 as the main scene runs it, without steering: the run, the first
// evolution and the duel's camera.
TEST_F(Level_Shots, TheFirstLevelAsItIsPlayed) {
    Play_First_Level();
    Player_Control& player = *Quorv::Player_Control;
    std::vector<Evolve_Progress*> popups;
    player.Game_Object().Get_Components_In_Children(popups, true);
    ASSERT_EQ(popups.size(), 1u);
    Evolve_Progress& popup = *popups[0];

    Step(180);
    const engine::Image_Data run = Shot("level_1_run");
    ASSERT_GT(run.Width, 0);

    for (int i = 0; i < 1500 && popup.evolve_Level == 0; ++i) Step(1);
    ASSERT_EQ(popup.evolve_Level, 1) << "the centre line of level 1 did not evolve the character";
    Step(15);
    const engine::Image_Data evolving = Shot("level_1_evolving");
    Step(75);  // the next model shows a second after the evolution
    const engine::Image_Data evolved = Shot("level_1_evolved");

    player.Current_Position = player.Current_Level_Position = player.Total_Level_Spline_Length - 1.0f;
    Step(90);  // the glide to the fight's pose takes a second
    const engine::Image_Data fight = Shot("level_1_final_fight");

    // The road fills the lower middle, the rookie stands in the centre, the sky keeps to the top.
    EXPECT_GT(Share_Near(run, Road, 0.2f, 0.65f, 0.8f, 0.95f), 0.3);
    EXPECT_GT(Share_Near(run, Rookie_Shirt, 0.35f, 0.42f, 0.65f, 0.65f), 0.03);
    EXPECT_LT(Sky_Share(run, 0.0f, 0.3f, 1.0f, 0.7f), 0.2);
    // The evolution's burst hides much of the old model; a second later the brawler runs.
    EXPECT_LT(Share_Near(evolving, Rookie_Shirt, 0.35f, 0.42f, 0.65f, 0.65f),
              Share_Near(run, Rookie_Shirt, 0.35f, 0.42f, 0.65f, 0.65f));
    EXPECT_GT(Share_Near(evolved, Brawler_Shirt, 0.2f, 0.4f, 0.8f, 0.7f), 0.03);
    EXPECT_LT(Share_Near(evolved, Rookie_Shirt, 0.2f, 0.4f, 0.8f, 0.7f), 0.005);
    // The fight's pose looks past the brawler along the floor beyond the track, up to the zones.
    EXPECT_GT(Share_Near(fight, Arena, 0.55f, 0.43f, 0.95f, 0.58f), 0.5);
    EXPECT_GT(Share_Near(fight, Brawler_Shirt, 0.1f, 0.4f, 0.6f, 0.62f), 0.015);  // above the tap hint
    EXPECT_GT(Sky_Share(fight, 0.0f, 0.15f, 1.0f, 0.19f), 0.6);                   // clouds aside
}
