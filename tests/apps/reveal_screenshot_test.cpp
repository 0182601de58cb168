// The reveal of an unlocked item drawn offscreen over the main scene, once per button group,
// kept among the test artefacts for people to look at.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/gameplay/level_control.h"
#include "game/input/bot_player.h"
#include "game/shop/achievement_control.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"

namespace {
using State = Shop_Item::e_Item_State;

// Colours of the panel, as drawn over the dimmed screen.
bool Title_Yellow(int r, int g, int b) {
    return r > 200 && g > 160 && b < 110;
}
bool Button_Green(int r, int g, int b) {
    return g > 150 && r < 130 && b < 150;
}
bool Button_Orange(int r, int g, int b) {
    return r > 200 && g > 100 && g < 190 && b < 90;
}
bool Skip_Slate(int r, int g, int b) {
    return b > 110 && b > r + 25 && r > 60 && r < 130 && g < b;
}
// The cap's and the rainbow's red, the ninja's black: each picture's own ink.
bool Picture_Red(int r, int g, int b) {
    return r > 170 && g < 80 && b < 80;
}
bool Picture_Black(int r, int g, int b) {
    return r < 60 && g < 60 && b < 60;
}
// The backdrop dims whatever is behind it.
bool Dim(int r, int g, int b) {
    return r < 80 && g < 80 && b < 100;
}

class Reveal_Shots : public test::Main_Scene_Shots {
  protected:
    Reveal_Shots() : Main_Scene_Shots("reveal_shots") {}

    // Past the home screen's own press of play, with no level loaded behind the panel.
    void Settle() {
        Quorv::Section_Control->Game_Section = nullptr;
        Step(110);
    }
    static Shop_Item& Item(std::string_view name) {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) return *item;
        ADD_FAILURE() << "no item " << name;
        return *Quorv::Shop_Control->Shop_Items().front();
    }
    // The unlock step after the level of this index with only this item due; the picture once
    // the pop-in is over and the skip has come.
    engine::Image_Data Reveal(Shop_Item& due, int index, const std::string& name, int frames = 130) {
        for (const Unlock_Info& row : Quorv::Achievement_Control->Achievements)
            if (row.Shop_Item != &due && row.Shop_Item->State == State::Level_Locked)
                row.Shop_Item->State = State::Owned;
        due.State = State::Level_Locked;
        Quorv::Game_Control->Current_Level_Index = index;
        Quorv::Achievement_Control->Unlock_Achievements({});
        Step(frames);
        return Shot(name);
    }
};

}  // namespace

TEST_F(Reveal_Shots, EachGroupOfTheRevealIsDrawnAsAPlayerSeesIt) {
    Settle();
    Achievement_Show_Screen& screen = *Quorv::UI_Control->Achievement_Show_Screen;

    const engine::Image_Data pop_in = Reveal(Item("Hat_Cap"), 0, "reveal_pop_in", 5);
    ASSERT_GT(pop_in.Width, 0);
    screen.Claim_Clicked();
    const engine::Image_Data free = Reveal(Item("Hat_Cap"), 0, "reveal_free");
    screen.Claim_Clicked();
    const engine::Image_Data video = Reveal(Item("Trail_Rainbow"), 1, "reveal_video");
    screen.Skip_Clicked();
    const engine::Image_Data buy = Reveal(Item("Skin_Ninja"), Item("Skin_Ninja").Unlock_Level, "reveal_buy");
    screen.Skip_Clicked();
    Step(2);
    const engine::Image_Data after = Shot("reveal_closed");

    for (const engine::Image_Data* shot : {&free, &video, &buy}) {
        // The dim backdrop over the whole screen, the yellow title above the item's picture.
        EXPECT_GT(test::Share(*shot, 0.0f, 0.0f, 0.12f, 0.12f, Dim), 0.9);
        EXPECT_GT(test::Share(*shot, 0.2f, 0.16f, 0.8f, 0.24f, Title_Yellow), 0.08);
    }
    // Each item's own picture in the middle: the red cap, the rainbow, the black ninja.
    EXPECT_GT(test::Share(free, 0.38f, 0.36f, 0.62f, 0.52f, Picture_Red), 0.25);
    EXPECT_GT(test::Share(video, 0.38f, 0.36f, 0.62f, 0.52f, Picture_Red), 0.1);
    EXPECT_GT(test::Share(buy, 0.38f, 0.36f, 0.62f, 0.52f, Picture_Black), 0.4);
    EXPECT_LT(test::Share(buy, 0.38f, 0.36f, 0.62f, 0.52f, Picture_Red), 0.15);
    // The picture pops in: a tenth of a second in, it is far smaller than at rest.
    EXPECT_LT(test::Share(pop_in, 0.2f, 0.28f, 0.8f, 0.6f, Picture_Red),
              0.5 * test::Share(free, 0.2f, 0.28f, 0.8f, 0.6f, Picture_Red));

    // The main button of each group, and the late skip under it where the group has one.
    EXPECT_GT(test::Share(free, 0.25f, 0.75f, 0.75f, 0.83f, Button_Green), 0.5);
    EXPECT_LT(test::Share(free, 0.35f, 0.89f, 0.65f, 0.93f, Skip_Slate), 0.05) << "nothing to skip";
    EXPECT_GT(test::Share(video, 0.25f, 0.75f, 0.75f, 0.83f, Button_Green), 0.5);
    EXPECT_GT(test::Share(video, 0.35f, 0.89f, 0.65f, 0.93f, Skip_Slate), 0.4);
    EXPECT_GT(test::Share(buy, 0.25f, 0.75f, 0.75f, 0.83f, Button_Orange), 0.5);
    EXPECT_GT(test::Share(buy, 0.35f, 0.89f, 0.65f, 0.93f, Skip_Slate), 0.4);
    // Gone once skipped: no title, and the sky behind is bright again.
    EXPECT_LT(test::Share(after, 0.2f, 0.16f, 0.8f, 0.24f, Title_Yellow), 0.01);
    EXPECT_LT(test::Share(after, 0.0f, 0.0f, 0.12f, 0.12f, Dim), 0.1);
}

// As a player meets it: the first level won (walked by the runner alone, the fight tapped by
// the bot), next pressed on the completed screen, and the cap revealed over the level.
TEST_F(Reveal_Shots, TheFirstLevelsRevealOverTheLevelJustWon) {
    Game_Control& gc = *Quorv::Game_Control;
    for (int i = 0; i < 600 && !gc.Playing; ++i) Step(1);
    ASSERT_TRUE(gc.Playing) << "the first level did not start";
    const Level_Control& level = *Quorv::Level_Control;
    for (int i = 0; i < 2000 && level.Current_Section == e_Level_Section::Run_Section; ++i)
        world_->Step(0.16f);
    ASSERT_EQ(level.Current_Section, e_Level_Section::Final_Fight_Section);
    world_->Create_Object("Bot_Player").Add_Component<Bot_Player>();
    const Achievement_Show_Screen& screen = *Quorv::UI_Control->Achievement_Show_Screen;
    for (int i = 0; i < 3000 && !screen.Game_Object().Active_In_Hierarchy(); ++i) world_->Step(1.0f / 30);
    ASSERT_TRUE(screen.Game_Object().Active_In_Hierarchy()) << "no reveal after the won level";
    ASSERT_EQ(screen.Unlocked_Item, &Item("Hat_Cap"));
    EXPECT_FALSE(Quorv::UI_Control->Level_Completed_Screen->Game_Object().Active_In_Hierarchy());
    Step(6);  // the bot claims half a second in
    const engine::Image_Data shot = Shot("reveal_over_level");

    EXPECT_GT(test::Share(shot, 0.0f, 0.0f, 0.12f, 0.12f, Dim), 0.9) << "the level is dimmed";
    EXPECT_GT(test::Share(shot, 0.2f, 0.16f, 0.8f, 0.24f, Title_Yellow), 0.08);
    EXPECT_GT(test::Share(shot, 0.38f, 0.36f, 0.62f, 0.52f, Picture_Red), 0.08) << "the cap";
    EXPECT_GT(test::Share(shot, 0.25f, 0.75f, 0.75f, 0.83f, Button_Green), 0.5);
}
