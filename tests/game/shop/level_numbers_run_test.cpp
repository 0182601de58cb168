// The level numbers a player reads, on the real main scene and levels, headless with the bot's
// finger: the HUD's "LEVEL n", and each reward's shop card and message, checked against the level
// after which the reward really comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/bot_player.h"
#include "game/shop/achievement_control.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_item.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/ui_control.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/game/shop/shop_touch.h"
#include "tests/test_support.h"

namespace {

using State = Shop_Item::e_Item_State;

bool Shown(const engine::Component* c) {
    return c && c->Game_Object().Active_In_Hierarchy();
}

// What the player was told about one reward, and when it came.
struct Reward {
    std::string Card;            // the locked card's level text
    std::string Message;         // shown on a tap of the card
    std::string Came_After;      // the HUD's text for the level completed just before it unlocked
    std::string Revealed_After;  // the same, when the reveal presented it
};

}  // namespace

TEST(Level_Numbers_Run, EveryNumberShownForARewardNamesTheLevelWhoseCompletionBringsIt) {
    test::Quiet_Log quiet;
    test_support::Temp_Dir data;
    Quorv::Clear();
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data.Path();
    auto world = std::make_unique<test::Headless_World>(o);
    engine::World& w = *world;
    ASSERT_TRUE(w.Load_Scene_Now("Main").Ok);
    Bot_Player& bot = w.Create_Object("Bot_Player").Add_Component<Bot_Player>();
    Game_Control& gc = *Quorv::Game_Control;
    const UI_Control& ui = *Quorv::UI_Control;
    const Game_Screen& hud = *ui.Game_Screen;
    ASSERT_NE(hud.Level_Text, nullptr);
    const auto step = [&] { w.Step(1.0f / 60.0f); };

    for (int f = 0; f < 600 && !gc.Playing; ++f) step();
    ASSERT_TRUE(gc.Playing);
    EXPECT_TRUE(Shown(hud.Level_Text));
    EXPECT_EQ(hud.Level_Text->Text(), "LEVEL 1") << "the first level";

    // The first level won, its completed screen up: the finger leaves the bot and opens the shop.
    for (int f = 0; f < 20000 && !Shown(ui.Level_Completed_Screen); ++f) step();
    ASSERT_TRUE(Shown(ui.Level_Completed_Screen)) << "the bot did not win the first level";
    bot.Set_Enabled(false);
    test::Tap(w, *w.Find_Path(w.Main_Scene(), "Game_UI/Level_Completed/Shop_Button"));
    const Shop_Screen& shop = *ui.Shop_Screen;
    ASSERT_TRUE(Shown(&shop));

    // Every reward still locked: the card's number, and the message a tap on it brings.
    std::map<std::string, Reward> rewards;
    for (const Unlock_Info& row : Quorv::Achievement_Control->Achievements) {
        const std::string name = row.Shop_Item->Item_Name();
        ASSERT_EQ(row.Shop_Item->State, State::Level_Locked) << name;
        ASSERT_TRUE(test::Scroll_To(w, shop, name)) << name;
        Shop_Item_Button* card = test::Shop_Button_For(shop, name);
        ASSERT_TRUE(Shown(card->Unlock_Level)) << name;
        test::Tap(w, card->Game_Object());
        rewards[name] = {card->Unlock_Level->Text(), ui.Message_Popup_Control->Message_Text->Text(), "", ""};
    }
    const std::vector<Unlock_Info>& table = Quorv::Achievement_Control->Achievements;
    ASSERT_EQ(rewards.size(), table.size()) << "each row its own item";
    test::Tap(w, *w.Find_Path(w.Main_Scene(), "Shop_UI/Shop_Screen/Close_Button"));
    ASSERT_FALSE(Shown(&shop));

    // The bot goes on through the reveals for two more levels; what unlocks when is noted against
    // the HUD's number of the level completed last.
    bot.Set_Enabled(true);
    std::string completed = hud.Level_Text->Text();
    const Achievement_Show_Screen& reveal = *ui.Achievement_Show_Screen;
    for (int f = 0; f < 60000 && !(gc.Playing && gc.Current_Level_Index == 2); ++f) {
        step();
        if (Shown(ui.Level_Completed_Screen)) completed = hud.Level_Text->Text();
        if (Shown(&reveal) && rewards[reveal.Unlocked_Item->Item_Name()].Revealed_After.empty())
            rewards[reveal.Unlocked_Item->Item_Name()].Revealed_After = completed;
        for (const Unlock_Info& row : Quorv::Achievement_Control->Achievements) {
            Reward& r = rewards[row.Shop_Item->Item_Name()];
            if (row.Shop_Item->State != State::Level_Locked && r.Came_After.empty()) r.Came_After = completed;
        }
    }
    ASSERT_TRUE(gc.Playing && gc.Current_Level_Index == 2) << "the bot did not reach the third level";
    EXPECT_EQ(hud.Level_Text->Text(), "LEVEL 3");

    // The table's index counts from 0: a row of index i comes after the HUD's level i + 1.
    ASSERT_TRUE(std::ranges::any_of(table, [](const Unlock_Info& row) { return row.Unlock_Level >= 2; }))
        << "a reward still ahead is checked too";
    for (const Unlock_Info& row : table) {
        const std::string name = row.Shop_Item->Item_Name();
        const int level = row.Unlock_Level + 1;
        SCOPED_TRACE(name);
        const Reward& r = rewards[name];
        const std::string n = std::to_string(level);
        EXPECT_EQ(r.Card, "Lvl " + n);
        EXPECT_EQ(r.Message, "Beat Level " + n + " to unlock!");
        if (level <= 2) {
            EXPECT_EQ(r.Came_After, "LEVEL " + n) << "unlocked once the level the card names was beaten";
            EXPECT_EQ(r.Revealed_After, "LEVEL " + n);
        } else {
            EXPECT_EQ(r.Came_After, "") << "not before the level the card names";
        }
    }
    w.Shutdown();
    world.reset();
    Quorv::Clear();
}

// The HUD counts levels played, not scenes: past the cycle of scenes the number goes on.
TEST(Level_Numbers, TheHudNumbersTheLevelBeingPlayedFromOne) {
    Quorv::Clear();
    test::Headless_World world;
    Game_Control& game = world.Create_Object("Game_Control").Add_Component<Game_Control>();
    Quorv::Game_Control = &game;
    engine::Object& hud_object = world.Create_Object("Game_Screen");
    Game_Screen& hud = hud_object.Add_Component<Game_Screen>();
    hud.Level_Text = &world.Create_Object("Level", &hud_object).Add_Component<engine::UI_Text>();
    const struct {
        int index;
        const char* shown;
    } cases[] = {
        {0, "LEVEL 1"}, {4, "LEVEL 5"}, {5, "LEVEL 6"}, {12, "LEVEL 13"}, {INT_MAX, "LEVEL 2147483647"}};
    for (const auto& c : cases) {
        game.Current_Level_Index = c.index;
        hud.Show();
        EXPECT_EQ(hud.Level_Text->Text(), c.shown) << c.index;
    }
    hud.Level_Text = nullptr;
    hud.Show();  // a HUD without the label still shows
    EXPECT_TRUE(hud_object.Active_Self());
    Quorv::Clear();
}
