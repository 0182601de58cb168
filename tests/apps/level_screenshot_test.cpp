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
#include "game/gameplay/enemy.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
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

using test::Share;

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

// The finale's colours as drawn.
bool Beam_Cyan(int r, int g, int b) {
    return r > 90 && r < 200 && g > 220 && b > 240;
}
bool Beam_Magenta(int r, int g, int b) {
    return r > 180 && g < 110 && b > 120 && b < r;
}
bool Zone_Pad(int r, int g, int b) {
    return r > 235 && g > 225 && b > 245;
}
bool Label_Fill(int r, int g, int b) {
    return b > 140 && g < 110 && b > g + 60 && r < 200;
}
bool Enemy_Armour(int r, int g, int b) {
    return r < 60 && g < 40 && b < 60 && b >= g;
}
bool Title_Yellow(int r, int g, int b) {
    return r > 230 && g > 195 && b < 90;
}
bool Multiplier_Pink(int r, int g, int b) {
    return r > 230 && g > 90 && g < 140 && b > 190;
}
bool Button_Green(int r, int g, int b) {
    return r < 90 && g > 190 && b < 120;
}

struct Box {
    float X0, Y0, X1, Y1;  // fractions of the picture
};
struct Blob {
    size_t Pixels = 0;
    double Mean_Y = 0;  // in pixels from the top
};

template <class Pred>
Blob Find_Blob(const engine::Image_Data& img, Box box, Pred is) {
    Blob blob;
    double y_sum = 0;
    for (int y = static_cast<int>(box.Y0 * img.Height); y < static_cast<int>(box.Y1 * img.Height); ++y)
        for (int x = static_cast<int>(box.X0 * img.Width); x < static_cast<int>(box.X1 * img.Width); ++x) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            if (!is(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2])) continue;
            ++blob.Pixels;
            y_sum += y;
        }
    if (blob.Pixels) blob.Mean_Y = y_sum / static_cast<double>(blob.Pixels);
    return blob;
}

// Whether some pixel of the one kind lies within `reach` pixels of one of the other, in the box.
template <class A, class B>
bool Touching(const engine::Image_Data& img, Box box, A is_a, B is_b, int reach) {
    const auto at = [&](int x, int y, auto is) {
        if (x < 0 || y < 0 || x >= img.Width || y >= img.Height) return false;
        const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
        return is(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2]);
    };
    for (int y = static_cast<int>(box.Y0 * img.Height); y < static_cast<int>(box.Y1 * img.Height); ++y)
        for (int x = static_cast<int>(box.X0 * img.Width); x < static_cast<int>(box.X1 * img.Width); ++x) {
            if (!at(x, y, is_a)) continue;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (at(x + dx, y + dy, is_b)) return true;
        }
    return false;
}

class Level_Shots : public test::Main_Scene_Shots {
  protected:
    Level_Shots() : Main_Scene_Shots("level_shots") {}
    // The main scene's own flow: home presses play, the game section loads level 1 and plays.
    void Play_First_Level() {
        for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        ASSERT_NE(Quorv::Player_Control, nullptr);
    }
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

// Level 1 walked to its end by the runner alone, then a finger that holds off for the fight's
// first five seconds and taps six times a second: the duel, the knocked enemy over the zones and the
// completed screen that follows.
TEST_F(Level_Shots, TheFinaleOfAPlayedLevel) {
    Play_First_Level();
    Level_Control& level = *Quorv::Level_Control;
    // The run at the coarsest step the physics takes whole: it is not what these pictures show.
    for (int i = 0; i < 2000 && level.Current_Section == e_Level_Section::Run_Section; ++i)
        world_->Step(0.16f);
    ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section);
    // Five seconds without a tap: the glide to the fight's pose, and the enemy's beam pushed well
    // out towards the runner (the level's enemy wins in about ten).
    for (int i = 0; i < 32; ++i) world_->Step(0.16f);
    ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section) << "decided without a tap";
    const engine::Image_Data duel = Shot("level_1_duel");

    Bot_Player& bot = world_->Create_Object("Bot_Player").Add_Component<Bot_Player>();
    bot.Taps_Per_Second = 6.0f;  // a win from far behind within the loop below
    const Enemy& enemy = *level.Level_Elements->Final_Enemy;
    for (int i = 0; i < 600 && level.Current_Section == e_Level_Section::Final_Fight_Section; ++i)
        world_->Step(1.0f / 30);
    for (int i = 0; i < 1200 && enemy.Get_Triggered_Multipler_Number() < 2; ++i) world_->Step(1.0f / 30);
    ASSERT_GE(enemy.Get_Triggered_Multipler_Number(), 2) << "the enemy did not fly over the zones";
    Step(10);
    const engine::Image_Data flight = Shot("level_1_flight");

    const Level_Completed_Screen* completed = Quorv::UI_Control->Level_Completed_Screen;
    for (int i = 0; i < 1200 && !completed->Game_Object().Active_In_Hierarchy(); ++i) world_->Step(1.0f / 30);
    ASSERT_TRUE(completed->Game_Object().Active_In_Hierarchy());
    Step(10);
    const engine::Image_Data won = Shot("level_1_completed");
    // The bot's row comes once it has pressed on through the unlock step.
    for (int i = 0; i < 300 && bot.Rows().empty(); ++i) world_->Step(1.0f / 30);
    ASSERT_EQ(bot.Rows().size(), 1u);
    EXPECT_EQ(bot.Rows()[0].Duel, "won");

    // The duel: the player's cyan beam runs from the runner up to the enemy's magenta one, which
    // stands nearer the enemy, higher in the picture, and the two touch.
    const Box arena{0.3f, 0.35f, 0.7f, 0.55f};
    const Blob cyan = Find_Blob(duel, arena, Beam_Cyan);
    const Blob magenta = Find_Blob(duel, arena, Beam_Magenta);
    EXPECT_GT(cyan.Pixels, 300u);
    EXPECT_GT(magenta.Pixels, 30u);
    EXPECT_GT(cyan.Mean_Y, magenta.Mean_Y) << "the player's beam is the nearer one";
    EXPECT_TRUE(Touching(duel, arena, Beam_Cyan, Beam_Magenta, 4)) << "the beams do not meet";

    // The flight, seen down the arena: the resting pads, their labels, the enemy over them.
    EXPECT_GT(Share(flight, 0.15f, 0.28f, 0.85f, 0.44f, Zone_Pad), 0.3);
    EXPECT_GT(Share(flight, 0.35f, 0.28f, 0.65f, 0.44f, Label_Fill), 0.04);
    EXPECT_GT(Find_Blob(flight, {0.35f, 0.36f, 0.65f, 0.46f}, Enemy_Armour).Pixels, 100u);

    // The completed panel over the dimmed arena: yellow title, pink multiplier, green button.
    EXPECT_GT(Share(won, 0.1f, 0.19f, 0.9f, 0.32f, Title_Yellow), 0.2);
    EXPECT_GT(Share(won, 0.35f, 0.37f, 0.65f, 0.46f, Multiplier_Pink), 0.1);
    EXPECT_GT(Share(won, 0.25f, 0.74f, 0.75f, 0.82f, Button_Green), 0.6);
    EXPECT_LT(Share(won, 0.0f, 0.35f, 1.0f, 0.5f, [](int r, int g, int b) { return r + g + b > 720; }), 0.01)
        << "the arena's white pads show undimmed";
}
