// The first level's finale drawn offscreen as a player sees it, played by the main scene's own
// flow: the duel from the fight's camera, the knocked-away enemy over the zones and the zones
// once it rests. The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile_control.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

using test::Share;

// The player's cyan beam.
bool Beam_Cyan(int r, int g, int b) {
    return b > 200 && g > 170 && r < 150;
}
// A flashed zone: strongly coloured, unlike the pale resting pads, the lilac floor or the sky.
bool Vivid(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 140;
}

class Finale_Shots : public test::Main_Scene_Shots {
  protected:
    Finale_Shots() : Main_Scene_Shots("finale_shots") {}
};

}  // namespace

TEST_F(Finale_Shots, TheDuelTheFlightAndTheZones) {
    for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Step(30);
    Player_Control& player = *Quorv::Player_Control;
    Level_Control& level = *Quorv::Level_Control;
    Quorv::Game_Control->Current_Level_BlueBall = 300;
    player.Current_Position = player.Current_Level_Position = player.Total_Level_Spline_Length - 1.0f;
    Step(90);  // the glide to the fight's pose takes a second
    ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section);
    const engine::Image_Data duel = Shot("finale_duel");
    ASSERT_GT(duel.Width, 0);

    for (int i = 0; i < 100 && level.Current_Section == e_Level_Section::Final_Fight_Section; ++i)
        level.Level_Elements->Projectile_Control->Player_Push_Magic_Projectile();
    ASSERT_EQ(level.Current_Section, e_Level_Section::Multipler_Section);
    Step(20);
    Shot("finale_knocked");
    Step(60);
    Shot("finale_flight");
    for (int i = 0; i < 900 && level.Current_Section != e_Level_Section::Level_Finish_Section; ++i) Step(1);
    ASSERT_EQ(level.Current_Section, e_Level_Section::Level_Finish_Section);
    // The completed panel comes up at rest and dims the view; this picture is of the zones.
    Quorv::UI_Control->Level_Completed_Screen->Hide();
    const engine::Image_Data rest = Shot("finale_rest");

    // The beam crosses the middle of the duel's view towards the enemy; the zones the enemy
    // passed have taken flash colours, which fill the lower part of the finish view around the
    // completed screen's next button.
    EXPECT_GT(Share(duel, 0.3f, 0.35f, 0.7f, 0.6f, Beam_Cyan), 0.02);
    EXPECT_GT(Share(rest, 0.0f, 0.55f, 1.0f, 1.0f, Vivid), 0.1);
}
