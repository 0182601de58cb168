// The QA bot on a straight track: it steers by dragging on the touch surface, towards a
// coin off the centre line and around a trap on it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <type_traits>

#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/trap.h"
#include "game/input/bot_player.h"
#include "game/input/screen_touch.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

struct Drag_Count : engine::Component {
    int drags = 0;
    void On_Drag(engine::vec2) { ++drags; }
};

class Bot_Steering : public ::testing::Test {
  protected:
    void SetUp() override {
        // The touch surface over the whole screen, as the main scene has it.
        engine::Object& surface = run.world.Create_Object("Screen_Touch", &run.ui->Game_Object());
        surface.Add_Component<engine::Rect_Transform>().Set_Stretch();
        surface.Add_Component<engine::UI_Image>().Color = {0, 0, 0, 0};
        surface.Add_Component<Screen_Touch>();
        run.Straight_Track(40.0f);  // 2 wide: the character keeps within 6 of the centre
        run.player->Walk_Speed = 10.0f;
        auto& counter = run.world.Create_Object("Drags").Add_Component<Drag_Count>();
        run.input->Add_Drag_Listener(engine::Bind<&Drag_Count::On_Drag>(&counter));
        drags = &counter;
        bot = &run.world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
    }
    // The character's sideways place when the runner passes z.
    float Side_At(float z) {
        for (int i = 0; i < 600 && run.player->Transform().Position().z < z; ++i) run.Step(1, 1.0f / 60.0f);
        return run.character->Transform().Local_Position().x;
    }
    // The same, by the distance run along the track.
    float Side_After(float distance) {
        for (int i = 0; i < 600 && run.player->Current_Position < distance; ++i) run.Step(1, 1.0f / 60.0f);
        return run.character->Transform().Local_Position().x;
    }

    test::Run_World run;
    Bot_Player* bot = nullptr;
    Drag_Count* drags = nullptr;
};

}  // namespace

TEST_F(Bot_Steering, DragsTowardsACoinAndAroundATrap) {
    auto& coin = run.Add<Coin>("Coin", &run.level->Game_Object());
    coin.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 12.0f));
    auto& trap = run.Add<Trap>("Trap", &run.level->Game_Object());
    auto& volume = run.Add<engine::Box_Collider>("Volume", &trap.Game_Object());
    volume.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 26.0f));  // in the coin's lane
    trap._colliders = {&volume};
    run.Play();

    EXPECT_NEAR(Side_At(12.0f), 3.0f, 0.9f) << "took the coin's lane";
    const float at_trap = Side_At(26.0f);
    EXPECT_GT(std::abs(at_trap - 3.0f), 1.3f) << "left the lane for the trap, at " << at_trap;
    EXPECT_GT(drags->drags, 5) << "every move went through the touch surface";
    EXPECT_TRUE(bot->Rows().empty()) << "the level has not ended";
}

TEST_F(Bot_Steering, FindsItemsAlongATrackThatIsMovedAndTurned) {
    // The track runs along +x from (100, 0, 0): items lie far from its points' own coordinates.
    engine::Transform& track = run.path->Transform();
    track.Set_Position(engine::vec3(100.0f, 0.0f, 0.0f));
    track.Set_Euler_Angles(engine::vec3(0.0f, 90.0f, 0.0f));
    auto& near_coin = run.Add<Coin>("Near", &run.level->Game_Object());
    near_coin.Transform().Set_Position(track.Transform_Point(engine::vec3(3.0f, 0.0f, 10.0f)));
    auto& far_coin = run.Add<Coin>("Far", &run.level->Game_Object());
    far_coin.Transform().Set_Position(track.Transform_Point(engine::vec3(-3.0f, 0.0f, 32.0f)));
    run.Play();

    EXPECT_NEAR(Side_After(10.0f), 3.0f, 0.9f) << "took the near coin's lane";
    EXPECT_NEAR(Side_After(32.0f), -3.0f, 0.9f) << "then the far one's, seen only once it came in reach";
}

TEST_F(Bot_Steering, ForgetsAnItemThatIsGone) {
    auto& coin = run.Add<Coin>("Coin", &run.level->Game_Object());
    coin.Transform().Set_Position(engine::vec3(3.0f, 0.0f, 14.0f));
    run.Play();
    run.Step(3, 1.0f / 60.0f);  // the bot has looked at the level
    run.world.Destroy(coin.Game_Object());
    run.Step(1, 1.0f / 60.0f);

    EXPECT_LT(std::abs(Side_At(14.0f)), 0.9f) << "stayed on the centre line";
}

namespace {

struct Next_Count : engine::Component {
    int presses = 0;
    engine::Object* panel = nullptr;
    Game_Control* finish_level = nullptr;  // set for a won level: the unlock step counts it finished
    void Next() {
        ++presses;
        panel->Set_Active(false);  // as the result sections hide the screen
        if (finish_level) ++finish_level->Current_Level_Index;
    }
};

// The bot at a level's end: its row, then the result screen's next button pressed by finger.
struct Level_End {
    Level_End() {
        run.world.Begin_Batch();
        enemy = &run.Add<Enemy>("Enemy", &run.level->Game_Object());
        completed = &Screen<Level_Completed_Screen>("Completed");
        failed = &Screen<Level_Failed_Screen>("Failed");
        bot = &run.Add<Bot_Player>("Bot_Player");
        next = &run.Add<Next_Count>("Next");
        run.world.End_Batch();
        run.elements->Final_Enemy = enemy;
        run.ui->Level_Completed_Screen = completed;
        run.ui->Level_Failed_Screen = failed;
        run.Step();  // the bot starts listening
        run.game->Current_Level_Coins = 10;
        enemy->Set_Triggered_Multipler_Number(3);
    }
    // A panel over the screen with a next button in its lower middle, hidden.
    template <class T>
    T& Screen(const char* name) {
        engine::Object& panel = run.world.Create_Object(name, &run.ui->Game_Object());
        panel.Add_Component<engine::Rect_Transform>().Set_Stretch();
        T& screen = panel.Add_Component<T>();
        engine::Object& button = run.world.Create_Object("Next_Button", &panel);
        auto& rect = button.Add_Component<engine::Rect_Transform>();
        rect.Anchor_Min = rect.Anchor_Max = engine::vec2(0.5f, 0.2f);
        rect.Size_Delta = engine::vec2(200.0f, 80.0f);
        button.Add_Component<engine::UI_Image>();
        button.Add_Component<engine::UI_Button>().On_Click = engine::Bind<&T::Next_Clicked>(&screen);
        panel.Set_Active(false);
        return screen;
    }
    template <class T>
    void Show(T* screen) {
        next->panel = &screen->Game_Object();
        next->finish_level = std::is_same_v<T, Level_Completed_Screen> ? run.game : nullptr;
        screen->Show(engine::Bind<&Next_Count::Next>(next));
    }

    test::Run_World run;
    Enemy* enemy = nullptr;
    Level_Completed_Screen* completed = nullptr;
    Level_Failed_Screen* failed = nullptr;
    Bot_Player* bot = nullptr;
    Next_Count* next = nullptr;
};

}  // namespace

TEST(Bot_Level_End, WritesItsRowWhenTheLevelIsOverThenPressesNextAfterAPause) {
    struct Case {
        bool Won;
        const char *Result, *Duel;
        int Multiplier, Coins_Paid;
        int Coins = 10;
    };
    // Coins near the int limit: the row's payout stops there, as the wallet does.
    for (const Case c : {Case{true, "completed", "won", 3, 30}, Case{false, "failed", "lost", 0, 0},
                         Case{true, "completed", "won", 3, INT_MAX, INT_MAX / 2}}) {
        SCOPED_TRACE(testing::Message() << c.Result << " " << c.Coins);
        Level_End l;
        l.run.game->Current_Level_Coins = c.Coins;
        if (c.Won) {
            l.run.game->Level_Completed();
            l.Show(l.completed);
        } else {
            l.run.game->Level_Failed();
            l.Show(l.failed);
        }
        // A failed level is over at once; a won one once its unlock step (here the press of
        // next, nothing to reveal) has counted it finished.
        EXPECT_EQ(l.bot->Rows().size(), c.Won ? 0u : 1u);

        l.run.Step(7, 0.0625f);  // under half a second on the screen
        EXPECT_EQ(l.next->presses, 0);
        l.run.Step(3, 0.0625f);
        EXPECT_EQ(l.next->presses, 1) << "pressed through the button, as a finger would";
        l.run.Step(20, 0.0625f);
        EXPECT_EQ(l.next->presses, 1);
        ASSERT_EQ(l.bot->Rows().size(), 1u);

        const Bot_Row& row = l.bot->Rows()[0];
        EXPECT_EQ(row.Result, c.Result);
        EXPECT_EQ(row.Duel, c.Duel);
        EXPECT_EQ(row.Multiplier, c.Multiplier);
        EXPECT_EQ(row.Coins_Paid, c.Coins_Paid);
        EXPECT_EQ(row.Coins, c.Coins);
        EXPECT_EQ(row.Unlocked_Item, "");
        // The columns keep their order; the duel's length comes last.
        EXPECT_NE(row.Text().find(std::string("| ") + c.Result + " | duel " + c.Duel + " | multiplier " +
                                  std::to_string(c.Multiplier) + " | coins paid " +
                                  std::to_string(c.Coins_Paid) + " | unlocked item | duel seconds 0.00"),
                  std::string::npos)
            << row.Text();
        EXPECT_NE(row.Json().find("\"duel\": \"" + std::string(c.Duel) +
                                  "\", \"multiplier\": " + std::to_string(c.Multiplier) +
                                  ", \"coins_paid\": " + std::to_string(c.Coins_Paid) +
                                  ", \"unlocked_item\": \"\", \"duel_seconds\": 0.00}"),
                  std::string::npos)
            << row.Json();
    }
}

TEST(Bot_Level_End, GivesUpOnADuelStillUndecidedAfterTwoMinutesOfGameTime) {
    // A duel balanced to the tap rate never ends: the bot ends the level's row instead.
    Level_End l;
    l.run.game->Playing = true;
    l.run.level->Current_Section = e_Level_Section::Final_Fight_Section;
    l.run.Step(40, 0.25f);
    l.run.world.Time().Paused = true;  // a paused duel takes no game time
    l.run.Step(400, 0.25f);
    l.run.world.Time().Paused = false;
    l.run.Step(439, 0.25f);  // 119.75 s in the fight
    EXPECT_TRUE(l.bot->Rows().empty());
    EXPECT_FALSE(l.bot->Duel_Stalled());
    l.run.Step(1, 0.25f);
    ASSERT_EQ(l.bot->Rows().size(), 1u);
    EXPECT_TRUE(l.bot->Duel_Stalled());
    const Bot_Row& row = l.bot->Rows()[0];
    EXPECT_EQ(row.Result, "failed");
    EXPECT_EQ(row.Duel, "stalled");
    EXPECT_EQ(row.Multiplier, 0);
    EXPECT_EQ(row.Coins_Paid, 0);
    EXPECT_NE(row.Text().find("| failed | duel stalled | multiplier 0 | coins paid 0 | unlocked item"),
              std::string::npos)
        << row.Text();
    EXPECT_NE(row.Json().find("\"result\": \"failed\", \"duel\": \"stalled\""), std::string::npos)
        << row.Json();
    // The paused stretch is not the duel's.
    EXPECT_NE(row.Json().find("\"duel_seconds\": 120.00}"), std::string::npos) << row.Json();

    // Decided after all, the level adds no second row.
    l.run.game->Level_Failed();
    l.run.Step(20, 0.0625f);
    EXPECT_EQ(l.bot->Rows().size(), 1u);
}
