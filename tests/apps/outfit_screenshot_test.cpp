// The runner of a played first level wearing shop items, drawn offscreen as a player sees it:
// the blue skin, the cap on its head and the rainbow trail behind it, put on while it runs.
// The picture is kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/object.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/player_control.h"
#include "game/shop/shop_control.h"
#include "tests/apps/offscreen_world.h"

namespace {

using test::Share;

// The blue skin's shirt, the cap's red and the rainbow's green stripe as level 1 draws them.
bool Blue_Shirt(int r, int g, int b) {
    return r < 90 && g > 80 && g < 180 && b > 200;
}
bool Rookie_Green(int r, int g, int b) {
    return std::abs(r - 54) + std::abs(g - 211) + std::abs(b - 102) < 40;
}
bool Cap_Red(int r, int g, int b) {
    return r > 180 && g < 70 && b < 80;
}
bool Stripe_Green(int r, int g, int b) {
    return g > 150 && r < 120 && b < 120;
}
bool Robe_Violet(int r, int g, int b) {
    return r > 90 && r < 200 && g < 110 && b > 200;
}
bool Brawler_Orange(int r, int g, int b) {
    return std::abs(r - 255) + std::abs(g - 134) + std::abs(b - 23) < 40;
}
bool Crown_Gold(int r, int g, int b) {
    return r > 220 && g > 170 && b < 110;
}
bool Stripe_Violet(int r, int g, int b) {
    return r > 110 && g < 90 && b > 190;
}

class Outfit_Shots : public test::Main_Scene_Shots {
  protected:
    Outfit_Shots() : Main_Scene_Shots("outfit_shots") {}
    // Obtained earlier and put in use now, as a click in the shop does.
    void Wear(const std::string& name) {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) {
                item->State = Shop_Item::e_Item_State::Owned;
                item->Item_Button_Clicked();
                return;
            }
        ADD_FAILURE() << "no shop item " << name;
    }
};

}  // namespace

TEST_F(Outfit_Shots, TheRunnerWearsASkinAHatAndATrail) {
    for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Step(60);
    const engine::Image_Data plain = Shot("outfit_plain");
    for (const char* name : {"Skin_Blue", "Hat_Cap", "Trail_Rainbow"}) Wear(name);
    Step(90);  // the trail's particles take their lifetime to reach back
    const engine::Image_Data worn = Shot("outfit_worn");
    ASSERT_GT(worn.Width, 0);

    // The runner stands in the middle of the picture: green before, blue now, not green.
    EXPECT_GT(Share(plain, 0.35f, 0.42f, 0.65f, 0.65f, Rookie_Green), 0.03);
    EXPECT_GT(Share(worn, 0.35f, 0.42f, 0.65f, 0.65f, Blue_Shirt), 0.03);
    EXPECT_LT(Share(worn, 0.35f, 0.42f, 0.65f, 0.65f, Rookie_Green), 0.003);
    // The red cap sits above the shirt; there was none before.
    EXPECT_LT(Share(plain, 0.35f, 0.3f, 0.65f, 0.6f, Cap_Red), 0.001);
    EXPECT_GT(Share(worn, 0.35f, 0.3f, 0.65f, 0.6f, Cap_Red), 0.004);
    EXPECT_GT(Share(worn, 0.44f, 0.46f, 0.56f, 0.51f, Cap_Red), 0.15);     // the head
    EXPECT_GT(Share(worn, 0.44f, 0.52f, 0.56f, 0.59f, Blue_Shirt), 0.25);  // the body below it
    EXPECT_LT(Share(worn, 0.44f, 0.52f, 0.56f, 0.59f, Cap_Red), 0.02);
    // The rainbow's stripes lie on the road behind the runner, nearer the camera: lower down.
    EXPECT_GT(Share(worn, 0.3f, 0.55f, 0.7f, 0.9f, Stripe_Green), 0.005);
    EXPECT_GT(Share(worn, 0.3f, 0.55f, 0.7f, 0.9f, Stripe_Violet), 0.003);
    EXPECT_LT(Share(plain, 0.3f, 0.55f, 0.7f, 0.9f, Stripe_Violet), 0.001);
}

// The costume on the later, bigger stages: the robe and pointed hat on the brawler, then the
// titan with the crown (a hat outside the costume's groups, worn over the costume's hat).
TEST_F(Outfit_Shots, LaterStagesWearTheCostumeAndTheCrown) {
    for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Evolve_Progress* popup = Quorv::Player_Control->Evolve_Progress;
    ASSERT_NE(popup, nullptr);
    Wear("Costume_Wizard");
    const auto evolve = [&] {
        Quorv::Game_Control->Current_Level_RedBall = 1000;
        popup->Evolving_Progress();
        Step(80);  // the next model shows a second later
    };
    evolve();
    ASSERT_EQ(popup->evolve_Level, 1);
    const engine::Image_Data brawler = Shot("outfit_brawler_wizard");
    Wear("Hat_Crown");
    evolve();
    ASSERT_EQ(popup->evolve_Level, 2);
    const engine::Image_Data titan = Shot("outfit_titan_crown");
    ASSERT_GT(titan.Width, 0);

    // The brawler in the robe, its orange gone, the pointed hat rising over its head.
    EXPECT_GT(Share(brawler, 0.35f, 0.46f, 0.65f, 0.6f, Robe_Violet), 0.2);
    EXPECT_LT(Share(brawler, 0.3f, 0.4f, 0.7f, 0.65f, Brawler_Orange), 0.003);
    EXPECT_GT(Share(brawler, 0.46f, 0.4f, 0.54f, 0.44f, Robe_Violet), 0.1);
    // The titan in the robe with the crown on its head, and no pointed hat any more.
    EXPECT_GT(Share(titan, 0.35f, 0.46f, 0.65f, 0.6f, Robe_Violet), 0.2);
    EXPECT_GT(Share(titan, 0.44f, 0.38f, 0.56f, 0.42f, Crown_Gold), 0.15);
    EXPECT_LT(Share(titan, 0.44f, 0.3f, 0.56f, 0.37f, Robe_Violet), 0.01);
}
