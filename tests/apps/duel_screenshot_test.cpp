// The first level's duel drawn offscreen at 9:16 from the fight's camera, the runner in its
// biggest form: the HUD's meter of who is winning as the beams move, and the player's own beam
// seen past the runner. The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/ui/duel_meter.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/test_support.h"

namespace {

using test::Share;

// The meter's two colours as the HUD draws them (unlit).
bool Meter_Player(int r, int g, int b) {
    return r < 110 && g > 160 && g < 225 && b > 230;
}
bool Meter_Enemy(int r, int g, int b) {
    return r > 200 && g < 80 && b > 100 && b < 180;
}
bool Meter_Marker(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}
// The player's beam as the fight's light draws it.
bool Beam_Cyan(int r, int g, int b) {
    return r > 90 && r < 200 && g > 220 && b > 240;
}

struct Box {
    float X0, Y0, X1, Y1;  // fractions of the picture
};

struct Meter_Reading {
    double Player_Share = 0;  // of the meter's coloured pixels in a strip clear of its labels
    double Marker_X = 0;      // the meeting point's place across the bar, 0..1
};

class Duel_Shots : public test::Main_Scene_Shots {
  protected:
    Duel_Shots() : Main_Scene_Shots("duel_shots") {}

    // The bar's box in fractions of the picture.
    Box Bar_Box() const {
        const engine::UI_Rect r = Meter().Meter->Get_Component<engine::Rect_Transform>()->Screen_Rect();
        const engine::Screen& screen = engine::Screen::Of(*world_);
        const float w = static_cast<float>(screen.Width), h = static_cast<float>(screen.Height);
        return {r.Min.x / w, r.Min.y / h, r.Max.x / w, r.Max.y / h};
    }
    Duel_Meter& Meter() const {
        return *Quorv::UI_Control->Game_Screen->Game_Object().Get_Component_In_Children<Duel_Meter>();
    }
    Meter_Reading Read(const engine::Image_Data& img) const {
        const Box bar = Bar_Box();
        // Above the labels, inside the frame.
        const float y0 = bar.Y0 + 0.14f * (bar.Y1 - bar.Y0), y1 = bar.Y0 + 0.22f * (bar.Y1 - bar.Y0);
        const double player = Share(img, bar.X0, y0, bar.X1, y1, Meter_Player);
        const double enemy = Share(img, bar.X0, y0, bar.X1, y1, Meter_Enemy);
        Meter_Reading reading;
        reading.Player_Share = player + enemy > 0 ? player / (player + enemy) : 0;
        // The marker stands out above and below the bar's frame.
        const int row = static_cast<int>((bar.Y0 - 0.002f) * img.Height);
        double sum = 0, n = 0;
        for (int x = static_cast<int>(bar.X0 * img.Width); x < static_cast<int>(bar.X1 * img.Width); ++x) {
            const size_t i = (static_cast<size_t>(row) * img.Width + x) * 4;
            if (Meter_Marker(img.Rgba[i], img.Rgba[i + 1], img.Rgba[i + 2])) sum += x, ++n;
        }
        const double left = bar.X0 * img.Width, width = (bar.X1 - bar.X0) * img.Width;
        reading.Marker_X = n > 0 ? (sum / n - left) / width : -1;
        return reading;
    }
};

}  // namespace

TEST_F(Duel_Shots, TheMeterFollowsTheBeamsAndThePlayersBeamShowsPastTheRunner) {
    for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Step(30);
    Player_Control& player = *Quorv::Player_Control;
    Level_Control& level = *Quorv::Level_Control;
    Duel_Meter& meter = Meter();
    EXPECT_FALSE(meter.Meter->Active_In_Hierarchy()) << "no meter on the run";
    // The top stage, the biggest runner in front of its own beam.
    Character_Control& character = *player.Character_Control;
    for (size_t i = 0; i < character.Character_Model.size(); ++i)
        character.Character_Model[i]->Set_Active(i + 1 == character.Character_Model.size());
    character.Set_Current_Model_Animator();
    Quorv::Game_Control->Current_Level_BlueBall = 230;
    player.Current_Position = player.Current_Level_Position = player.Total_Level_Spline_Length - 1.0f;
    Step(90);  // the glide to the fight's pose takes a second
    ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section);

    Projectile_Control& duel = *level.Level_Elements->Projectile_Control;
    const auto set_depth = [&](float p) {
        duel.Enemy_Projectile_Scale(duel.Player_Project->Set_Height_Projectile(p));
    };
    struct Case {
        const char* Shot;
        float Player_Depth;
        double Beam_Share;  // the least of the picture's middle the player's beam covers
    };
    for (const Case c : {Case{"duel_meter_ahead", 1.4f, 0.01}, Case{"duel_meter_behind", 0.5f, 0.004}}) {
        SCOPED_TRACE(c.Shot);
        set_depth(c.Player_Depth);
        const engine::Image_Data img = Shot(c.Shot);
        ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section);
        ASSERT_TRUE(meter.Meter->Active_In_Hierarchy());
        // Read from the depths the frame ended with (an enemy push may have landed).
        const double share = Duel_Meter::Player_Share(duel);
        EXPECT_NEAR(share, c.Player_Depth / 2.0f, 0.06);
        const Meter_Reading reading = Read(img);
        EXPECT_NEAR(reading.Player_Share, share, 0.04) << "the colours split the bar at the player's share";
        EXPECT_NEAR(reading.Marker_X, share, 0.04) << "the marker stands where they meet";

        // The player's beam, cyan, between the meter and the tap hint: seen past the runner from
        // where it leaves it, even when short.
        const Box bar = Bar_Box();
        EXPECT_GT(Share(img, 0.0f, bar.Y1 + 0.02f, 1.0f, 0.62f, Beam_Cyan), c.Beam_Share);
    }

    // Decided: the meter goes with the fight.
    for (int i = 0; i < 100 && level.Current_Section == e_Level_Section::Final_Fight_Section; ++i)
        duel.Player_Push_Magic_Projectile();
    Step(1);
    EXPECT_FALSE(meter.Meter->Active_In_Hierarchy());
}
