// The HUD's answer to play, drawn offscreen as a player sees it in the first level: the counters
// and the summed "+N" while a row of blue balls is taken, and the red flash and "-N" of a trap
// hit. The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/item_collector.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/trap.h"
#include "game/ui/floating_text.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace {

using test::Share;

// The counters' white digits.
bool White(int r, int g, int b) {
    return r > 225 && g > 225 && b > 225;
}
// The gain's pale blue (153, 217, 255), apart from the sky's horizon and the balls' deep blue.
bool Gain_Blue(int r, int g, int b) {
    return std::abs(r - 153) < 22 && std::abs(g - 217) < 18 && b > 235;
}
// The loss's red, bright and far from the flash's wash.
bool Loss_Red(int r, int g, int b) {
    return r > 220 && g < 110 && b < 100;
}
double Redness(const engine::Image_Data& img, float x0, float y0, float x1, float y1) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * img.Height); y < static_cast<int>(y1 * img.Height); ++y)
        for (int x = static_cast<int>(x0 * img.Width); x < static_cast<int>(x1 * img.Width); ++x) {
            const size_t i = (static_cast<size_t>(y) * img.Width + x) * 4;
            sum += img.Rgba[i] - (img.Rgba[i + 1] + img.Rgba[i + 2]) / 2.0;
            ++n;
        }
    return n ? sum / n : 0.0;
}

class HUD_Feel_Shots : public test::Main_Scene_Shots {
  protected:
    HUD_Feel_Shots() : Main_Scene_Shots("hud_feel_shots") {}
    void Play_First_Level() {
        for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        hud = Quorv::UI_Control->Game_Screen;
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->Floating_Text, nullptr);
    }
    float Counter_Scale(const engine::UI_Text* t) const { return t->Transform().Local_Scale().x; }

    Game_Screen* hud = nullptr;
};

}  // namespace

TEST_F(HUD_Feel_Shots, ARowOfBlueBallsKeepsTheCountersInTheirPanelsAndSumsItsGain) {
    Play_First_Level();
    const Game_Control& game = *Quorv::Game_Control;
    // Run on until the runner is in a row: six balls or more in the last half second.
    std::deque<int> counts;
    float lowest = 1.0f, highest = 1.0f;
    bool in_row = false;
    for (int frame = 0; frame < 1800 && !in_row; ++frame) {
        Step(1);
        counts.push_back(game.Current_Level_BlueBall);
        if (counts.size() > 30) counts.pop_front();
        int rises = 0;
        for (size_t i = 1; i < counts.size(); ++i) rises += counts[i] > counts[i - 1];
        for (const engine::UI_Text* t :
             {hud->Coins_Indicator, hud->BlueBall_Indicator, hud->RedBall_Indicator}) {
            lowest = std::min(lowest, Counter_Scale(t));
            highest = std::max(highest, Counter_Scale(t));
        }
        in_row = rises >= 6 && counts.back() > counts[counts.size() - 2];
    }
    ASSERT_TRUE(in_row) << "no row of blue balls in the first level's run";
    EXPECT_GT(lowest, 0.5f);
    EXPECT_LT(highest, 1.6f);
    EXPECT_GE(hud->Floating_Text->Live_Count(), 1);
    const engine::Image_Data row = Shot("hud_pickup_row");
    ASSERT_GT(row.Width, 0);

    // The counters' digits stay in their panels at the top (about the top 9 %): under them, down
    // to the progress bar, no white digit spills out.
    EXPECT_GT(Share(row, 0.0f, 0.03f, 1.0f, 0.085f, White), 0.004);
    EXPECT_LT(Share(row, 0.0f, 0.095f, 1.0f, 0.11f, White), 0.001);
    // The row's summed "+N" stands under the blue-ball counter.
    EXPECT_GT(Share(row, 0.02f, 0.17f, 0.3f, 0.27f, Gain_Blue), 0.01);
}

TEST_F(HUD_Feel_Shots, ATrapHitFlashesShowsWhatItCostAndShakesTheView) {
    Play_First_Level();
    Step(60);
    Game_Control& game = *Quorv::Game_Control;
    game.Current_Level_BlueBall = 40;
    hud->Update_Screen();
    std::vector<Trap*> traps;
    for (engine::Object* root : world_->Root_Objects(Quorv::Level_Control->Game_Object().Scene()))
        root->Get_Components_In_Children(traps, true);
    ASSERT_FALSE(traps.empty());
    Trap& trap = *traps.front();
    ASSERT_FALSE(trap._colliders.empty());
    ASSERT_GT(trap.LosingBall_Amount, 0);
    std::vector<Item_Collector*> collectors;
    Quorv::Player_Control->Game_Object().Get_Components_In_Children(collectors, true);
    ASSERT_EQ(collectors.size(), 1u);

    const engine::Image_Data before = Shot("hud_before_trap_hit");
    const engine::Transform& camera = Quorv::Camera_Control->Camera->Transform();
    const engine::Transform& anchor = Quorv::Player_Control->Game_Object().Transform();
    const engine::vec3 offset_before = camera.Position() - anchor.Position();

    collectors.front()->On_Trigger_Enter(*trap._colliders.front());
    EXPECT_EQ(game.Current_Level_BlueBall, std::max(0, 40 - trap.LosingBall_Amount));
    Step(2);
    const engine::Image_Data hit = Shot("hud_trap_hit");
    float furthest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        const engine::vec3 d = camera.Position() - anchor.Position() - offset_before;
        furthest = std::max(furthest, std::max(std::abs(d.y), std::abs(d.z)));
    }
    Step(30);
    const engine::Image_Data after = Shot("hud_after_trap_hit");

    // The whole view turns red for a moment and is back to itself within half a second.
    EXPECT_GT(Redness(hit, 0.0f, 0.3f, 1.0f, 0.9f), Redness(before, 0.0f, 0.3f, 1.0f, 0.9f) + 25.0);
    EXPECT_LT(Redness(after, 0.0f, 0.3f, 1.0f, 0.9f), Redness(before, 0.0f, 0.3f, 1.0f, 0.9f) + 5.0);
    // "-N" stands above the runner (red balls in the box could only add to it), and is gone a
    // second later.
    EXPECT_GT(Share(hit, 0.3f, 0.2f, 0.7f, 0.36f, Loss_Red), 0.01);
    EXPECT_EQ(hud->Floating_Text->Live_Count(), 0);
    // The view itself shakes, not only the anchor it follows.
    EXPECT_GT(furthest, 0.05f);
}
