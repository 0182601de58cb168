/*
 * Checks the two result panels: the texts of the completed screen, and the show, next and hide
 * behaviour it shares with the failed screen. The fixture builds the completed panel by hand, with
 * a Game_Control published through Quorv that supplies the level's coins and carried blue balls.
 * Tests set or earn those values, call the text setters and read back both the string and whether
 * the text component is enabled. The setters read the counts when called, so coins have to be
 * earned before the coins text is set.
 */
#include "game/ui/level_completed_screen.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/ui/level_failed_screen.h"

namespace {

struct Next_Counter : engine::Component {
    int Calls = 0;
    void Next() { ++Calls; }
};

class Level_Completed_Screen_Test : public ::testing::Test {
  public:
    void SetUp() override {
        Quorv::Clear();
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;
        engine::Object& panel = world.Create_Object("Level_Completed");
        screen = &panel.Add_Component<Level_Completed_Screen>();
        screen->Gained_Text = &world.Create_Object("Gained", &panel).Add_Component<engine::UI_Text>();
        screen->Multipler_Text = &world.Create_Object("Multipler", &panel).Add_Component<engine::UI_Text>();
        panel.Set_Active(false);
        counter = &world.Create_Object("Counter").Add_Component<Next_Counter>();
    }
    // Cleared before the world goes, so the static Quorv keeps no pointer to a destroyed
    // Game_Control.
    void TearDown() override { Quorv::Clear(); }

    engine::World world;
    Game_Control* game = nullptr;
    Level_Completed_Screen* screen = nullptr;
    Next_Counter* counter = nullptr;
};

TEST_F(Level_Completed_Screen_Test, The_Multiplier_Text_Follows_The_Carried_Blue_Balls) {
    struct Case {
        int carried_blue, gained_count;
        bool shown;
        const char* text;
    };
    // The carried blue balls decide whether the text shows and the argument decides what it says:
    // 0 carried with 5 gained stays hidden, while 4 carried with 0 gained shows x0.
    for (Case c : {Case{0, 5, false, ""}, Case{-2, 3, false, ""}, Case{4, 0, true, "x0"},
                   Case{1, 3, true, "x3"}, Case{12, 10, true, "x10"}}) {
        SCOPED_TRACE(c.carried_blue);
        // Reset for each case, so a string left by the one before cannot pass for a fresh result.
        screen->Multipler_Text->Set_Text("");
        game->Current_Level_BlueBall = c.carried_blue;
        screen->Set_Multipler_Text(c.gained_count);
        EXPECT_EQ(screen->Multipler_Text->Enabled(), c.shown);
        EXPECT_EQ(screen->Multipler_Text->Text(), c.text);
        EXPECT_TRUE(screen->Multipler_Text->Game_Object().Active_Self());  // only the component switches
    }
}

TEST_F(Level_Completed_Screen_Test, The_Coins_Text_Shows_The_Level_Coins_Or_Nothing) {
    struct Case {
        int level_coins;
        bool shown;
        const char* text;
    };
    // Zero and negative totals both hide the text; 1 is the smallest amount that shows it.
    for (Case c : {Case{0, false, ""}, Case{-5, false, ""}, Case{1, true, "1 Coin earned"},
                   Case{250, true, "250 Coin earned"}}) {
        SCOPED_TRACE(c.level_coins);
        screen->Gained_Text->Set_Text("");
        game->Current_Level_Coins = c.level_coins;
        screen->Set_Gained_Text();
        EXPECT_EQ(screen->Gained_Text->Enabled(), c.shown);
        EXPECT_EQ(screen->Gained_Text->Text(), c.text);
        EXPECT_TRUE(screen->Gained_Text->Game_Object().Active_Self());
    }
}

TEST_F(Level_Completed_Screen_Test, Ten_Coins_And_A_Last_Zone_Of_Three_Show_x3_And_40_Coin_Earned) {
    // Carried blue balls must be above zero, or the multiplier text would stay hidden.
    game->Earn_BlueBall(6);
    for (int i = 0; i < 10; ++i) game->Earn_Coins(1);
    screen->Show(engine::Bind<&Next_Counter::Next>(counter));

    // The order of the level-completion step.
    const int gained_count = 3;
    screen->Set_Multipler_Text(gained_count);
    // The argument is worked out before the call changes the level total: 3 times 10 adds 30 to
    // the 10 already earned, making 40. Setting the coins text before this line would show only
    // 10.
    game->Earn_Coins(gained_count * game->Current_Level_Coins);
    screen->Set_Gained_Text();

    EXPECT_EQ(screen->Multipler_Text->Text(), "x3");
    EXPECT_EQ(screen->Gained_Text->Text(), "40 Coin earned");
    EXPECT_EQ(game->Coins, 40);
}

TEST_F(Level_Completed_Screen_Test, A_Disabled_Text_Comes_Back_At_The_Next_Completion_That_Sets_It) {
    game->Current_Level_BlueBall = 0;
    game->Current_Level_Coins = 0;
    screen->Set_Multipler_Text(2);
    screen->Set_Gained_Text();
    // The texts must really be off first, so that the second round proves the setters switch them
    // back on and not just off.
    ASSERT_FALSE(screen->Multipler_Text->Enabled());
    ASSERT_FALSE(screen->Gained_Text->Enabled());

    game->Current_Level_BlueBall = 3;
    game->Current_Level_Coins = 8;
    screen->Set_Multipler_Text(2);
    screen->Set_Gained_Text();
    EXPECT_TRUE(screen->Multipler_Text->Enabled());
    EXPECT_TRUE(screen->Gained_Text->Enabled());
    EXPECT_EQ(screen->Multipler_Text->Text(), "x2");
    EXPECT_EQ(screen->Gained_Text->Text(), "8 Coin earned");
}

// Both result panels share the show / next / hide shape of a screen with one callback.
template <class Screen>
void Check_Show_Next_Hide(engine::World& world, Next_Counter& counter) {
    engine::Object& panel = world.Create_Object("Panel");
    auto& screen = panel.template Add_Component<Screen>();
    // Show and Hide go through the base type to check the interface the two screens share.
    Screen_1_Callback& as_screen = screen;
    panel.Set_Active(false);

    screen.Next_Clicked();  // nothing stored yet
    EXPECT_EQ(counter.Calls, 0);

    as_screen.Show(engine::Bind<&Next_Counter::Next>(&counter));
    EXPECT_TRUE(panel.Active_Self());
    EXPECT_EQ(counter.Calls, 0);
    screen.Next_Clicked();
    EXPECT_EQ(counter.Calls, 1);
    EXPECT_TRUE(panel.Active_Self());  // the flow hides it

    as_screen.Hide();
    EXPECT_FALSE(panel.Active_Self());
    screen.Next_Clicked();
    EXPECT_EQ(counter.Calls, 2);  // kept after hide
}

TEST_F(Level_Completed_Screen_Test, Both_Result_Screens_Call_Their_Next_Callback_From_The_Next_Button) {
    {
        SCOPED_TRACE("completed");
        counter->Calls = 0;
        Check_Show_Next_Hide<Level_Completed_Screen>(world, *counter);
    }
    {
        SCOPED_TRACE("failed");
        // The first run left the shared counter at 2.
        counter->Calls = 0;
        Check_Show_Next_Hide<Level_Failed_Screen>(world, *counter);
    }
}

}  // namespace
