/*
 * Drives the HUD screen directly in a headless world: game totals go in through Game_Control, and
 * texts, scales and active flags are read back. The fixture wires three counters and three buttons
 * under one HUD object and registers the game in the static Quorv, which is cleared around each
 * test. Bumps run as tweens, so their effect shows only as the world is stepped, while a refresh
 * and the button calls take effect at once.
 */
#include "game/ui/game_screen.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/ui/progress_bar.h"
#include "tests/test_support.h"

namespace {

constexpr float Dt = 0.01f;

// Gives the button callbacks a target whose calls can be counted.
struct Click_Counter : engine::Component {
    int Clicks = 0;
    void Clicked() { ++Clicks; }
};

class Game_Screen_Test : public ::testing::Test {
  public:
    void SetUp() override {
        // Quorv's state is static and outlives a test, so it is emptied before this game is
        // registered.
        Quorv::Clear();
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;
        hud_object = &world.Create_Object("Game_Screen");
        hud = &hud_object->Add_Component<Game_Screen>();
        hud->Coins_Indicator = &Text("Coins");
        hud->BlueBall_Indicator = &Text("BlueBall");
        hud->RedBall_Indicator = &Text("RedBall");
        hud->Rotate_Button = &world.Create_Object("Rotate", hud_object);
        hud->Next_Button = &world.Create_Object("Next", hud_object);
        hud->Tap_To_Start_Button = &world.Create_Object("Tap_To_Start", hud_object);
        // All three start hidden, so a button found active was shown by the test or by the screen.
        for (engine::Object* b : {hud->Rotate_Button, hud->Next_Button, hud->Tap_To_Start_Button})
            b->Set_Active(false);
        counter = &world.Create_Object("Counter").Add_Component<Click_Counter>();
    }
    // Runs before the fixture's members are destroyed, so Quorv drops its pointer to the game
    // while the world still holds it.
    void TearDown() override { Quorv::Clear(); }

    // Makes the text a child of the HUD object, which therefore has to exist before the first
    // call.
    engine::UI_Text& Text(std::string name) {
        return world.Create_Object(std::move(name), hud_object).Add_Component<engine::UI_Text>();
    }
    static float Scale(const engine::UI_Text* t) { return t->Transform().Local_Scale().x; }
    // Steps until the summed time reaches the given seconds. Rounding in the float sum can add one
    // step, so tests should not count on an exact number of frames.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += Dt) world.Step(Dt);
    }

    test::Headless_World world;
    Game_Control* game = nullptr;
    engine::Object* hud_object = nullptr;
    Game_Screen* hud = nullptr;
    Click_Counter* counter = nullptr;
};

TEST_F(Game_Screen_Test, Writes_Coins_Carried_Blue_Balls_And_Red_Balls_As_Plain_Integers) {
    struct Case {
        int coins, carried_blue, blue, red;
        const char *coins_text, *blue_text, *red_text;
    };
    // Carried blue and BlueBall differ in the second and third cases (7 against 99, -1 against 5),
    // so showing the wrong one fails. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied.
    for (Case c : {Case{0, 0, 0, 0, "0", "0", "0"}, Case{12345, 7, 99, 3, "12345", "7", "3"},
                   Case{-3, -1, 5, -20, "-3", "-1", "-20"},
                   Case{2147483647, 0, 0, -2147483647 - 1, "2147483647", "0", "-2147483648"}}) {
        game->Coins = c.coins;
        game->Current_Level_BlueBall = c.carried_blue;
        game->BlueBall = c.blue;
        game->RedBall = c.red;
        hud->Update_Screen();
        EXPECT_EQ(hud->Coins_Indicator->Text(), c.coins_text);
        EXPECT_EQ(hud->BlueBall_Indicator->Text(), c.blue_text);  // the carried ones, not BlueBall
        EXPECT_EQ(hud->RedBall_Indicator->Text(), c.red_text);
    }
}

TEST_F(Game_Screen_Test, A_Bump_Punches_The_Counter_And_Brings_It_Back_To_Its_Start_Scale) {
    hud->Coin_Bumper();
    world.Step(Dt);  // tweens start on the next pass
    float largest = 1.0f;
    // Samples 0.15 s frame by frame and keeps the peak, since the punch rises and falls and a
    // single reading could miss it.
    for (int i = 0; i < 15; ++i) {
        world.Step(Dt);
        largest = std::max(largest, Scale(hud->Coins_Indicator));
    }
    EXPECT_GT(largest, 1.2f);
    EXPECT_FLOAT_EQ(Scale(hud->BlueBall_Indicator), 1.0f);  // only the coins counter
    Run(0.2f);
    EXPECT_FLOAT_EQ(Scale(hud->Coins_Indicator), 1.0f);
    // A finished punch must also leave the tween list, not just come to rest at scale 1.
    EXPECT_EQ(engine::Tweens::Of(world).Active_Count(), 0u);
}

TEST_F(Game_Screen_Test,
       A_Bump_Replaces_The_Counters_Running_One_And_A_Refresh_Resets_Every_Counter_At_Once) {
    hud->BlueBall_Bumper();
    hud->RedBall_Bumper();
    Run(0.05f);
    // Stops the test if no punch is under way, since the resets below would then prove nothing.
    ASSERT_NE(Scale(hud->BlueBall_Indicator), 1.0f);
    ASSERT_NE(Scale(hud->RedBall_Indicator), 1.0f);

    // A second bump mid-punch starts again from the rest scale, in place of the first.
    hud->BlueBall_Bumper();
    // No step lies between the bump and this check, so the bump call itself must restore the
    // scale.
    EXPECT_FLOAT_EQ(Scale(hud->BlueBall_Indicator), 1.0f);
    // One blue and one red; a count of three would mean the first blue punch was still running
    // beside the second.
    EXPECT_EQ(engine::Tweens::Of(world).Active_Count(), 2u);
    hud->Update_Screen();
    // The refresh writes the scale but leaves the tween alive, so the reset lasts only until the
    // next step.
    EXPECT_FLOAT_EQ(Scale(hud->RedBall_Indicator), 1.0f);
    // The running punches go on from there.
    world.Step(Dt);
    EXPECT_NE(Scale(hud->RedBall_Indicator), 1.0f);
    EXPECT_NE(Scale(hud->BlueBall_Indicator), 1.0f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(Scale(hud->BlueBall_Indicator), 1.0f);
    EXPECT_FLOAT_EQ(Scale(hud->RedBall_Indicator), 1.0f);
}

// A dense row of pickups: each one bumps, and the counter swings about its rest size only.
TEST_F(Game_Screen_Test, Thirty_Pickups_In_Half_A_Second_Keep_The_Counter_Near_Its_Size_And_Leave_It_At_One) {
    struct Case {
        const char* name;
        bool refresh_first;  // a coin is counted before its bump, a ball after
        void (*bump)(Game_Screen&);
    };
    for (const Case c : {Case{"blue balls", false, [](Game_Screen& s) { s.BlueBall_Bumper(); }},
                         Case{"coins", true, [](Game_Screen& s) { s.Coin_Bumper(); }}}) {
        SCOPED_TRACE(c.name);
        engine::UI_Text* text = c.refresh_first ? hud->Coins_Indicator : hud->BlueBall_Indicator;
        hud->Update_Screen();
        float lowest = 1.0f, highest = 1.0f;
        // 30 pickups over 50 frames of 0.01 s: some frames take two, some none.
        int taken = 0;
        for (int frame = 0; frame < 50; ++frame) {
            // Pickup n falls on frame n * 50 / 30 in integer division: 0, 1, 3, 5, 6 and so on, up
            // to frame 48 for the last. New bumps thus keep landing on a punch that has not
            // finished.
            for (; taken < 30 && taken * 50 / 30 <= frame; ++taken) {
                if (c.refresh_first) hud->Update_Screen();
                c.bump(*hud);
                if (!c.refresh_first) hud->Update_Screen();
            }
            world.Step(Dt);
            lowest = std::min(lowest, Scale(text));
            highest = std::max(highest, Scale(text));
        }
        EXPECT_GT(highest, 1.2f) << "no bump showed";
        // The bounds on both sides catch drift: if each bump took the current, already punched
        // scale as its rest size, the error would grow from pickup to pickup.
        EXPECT_LT(highest, 1.6f);
        EXPECT_GT(lowest, 0.5f) << "shrunk towards nothing or turned over";
        for (int frame = 0; frame < 25; ++frame) world.Step(Dt);  // 0.25 s after the last pickup
        // Compares all three axes exactly, where the Scale helper reads only x.
        EXPECT_EQ(text->Transform().Local_Scale(), engine::vec3(1.0f));
    }
}

// One text sits two levels below the HUD object, the other is active itself but has an inactive
// parent. Neither is one of the screen's indicator fields, so the reset must find texts by walking
// the children.
TEST_F(Game_Screen_Test, The_Scale_Reset_Reaches_Texts_Under_Active_Objects_Only) {
    engine::Object& group = world.Create_Object("Group", hud_object);
    auto& nested = world.Create_Object("Nested", &group).Add_Component<engine::UI_Text>();
    engine::Object& hidden = world.Create_Object("Hidden", hud_object);
    auto& under_hidden = world.Create_Object("Under_Hidden", &hidden).Add_Component<engine::UI_Text>();
    hidden.Set_Active(false);
    for (engine::UI_Text* t : {&nested, &under_hidden}) t->Transform().Set_Local_Scale(engine::vec3(1.4f));

    hud->Update_Screen();
    EXPECT_FLOAT_EQ(Scale(&nested), 1.0f);
    EXPECT_FLOAT_EQ(Scale(&under_hidden), 1.4f);
}

TEST_F(Game_Screen_Test, Buttons_Show_With_A_Callback_Call_It_On_Every_Click_And_Hide) {
    // Plain functions, not member pointers: the sanitizer misreads calls through those.
    struct Case {
        const char* name;
        engine::Object* (*button)(Game_Screen&);
        void (*show)(Game_Screen&, engine::Action);
        void (*hide)(Game_Screen&);
        void (*clicked)(Game_Screen&);
    };
    // Each row holds one button's accessor and its show, hide and click calls, so all three go
    // through the same steps.
    const Case cases[] = {
        {"rotate", [](Game_Screen& s) { return s.Rotate_Button; },
         [](Game_Screen& s, engine::Action a) { s.Show_Rotate_Button(std::move(a)); },
         [](Game_Screen& s) { s.Hide_Rotate_Button(); }, [](Game_Screen& s) { s.Rotate_Button_Clicked(); }},
        {"next", [](Game_Screen& s) { return s.Next_Button; },
         [](Game_Screen& s, engine::Action a) { s.Show_Next_Button(std::move(a)); },
         [](Game_Screen& s) { s.Hide_Next_Button(); }, [](Game_Screen& s) { s.Next_Button_Clicked(); }},
        {"start", [](Game_Screen& s) { return s.Tap_To_Start_Button; },
         [](Game_Screen& s, engine::Action a) { s.Show_Start_Button(std::move(a)); },
         [](Game_Screen& s) { s.Hide_Start_Button(); }, [](Game_Screen& s) { s.Start_Button_Clicked(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object* button = c.button(*hud);
        counter->Clicks = 0;

        // No callback yet: a click only hides.
        button->Set_Active(true);
        // Nothing has been passed to this button's show yet, so the click must cope with an empty
        // action.
        c.clicked(*hud);
        EXPECT_FALSE(button->Active_Self());
        EXPECT_EQ(counter->Clicks, 0);

        c.show(*hud, engine::Bind<&Click_Counter::Clicked>(counter));
        EXPECT_TRUE(button->Active_Self());
        // Showing only stores the callback; it must not call it.
        EXPECT_EQ(counter->Clicks, 0);
        c.clicked(*hud);
        EXPECT_EQ(counter->Clicks, 1);
        EXPECT_FALSE(button->Active_Self());

        // The callback stays stored.
        c.clicked(*hud);
        // The button is already hidden at this second click, yet the call still reaches the
        // callback, taking the count from 1 to 2.
        EXPECT_EQ(counter->Clicks, 2);

        // The last click left the button hidden, so it is shown again to give the hide something
        // to do. An empty action is accepted here.
        c.show(*hud, {});
        c.hide(*hud);
        EXPECT_FALSE(button->Active_Self());
    }
}

TEST_F(Game_Screen_Test, Show_And_Hide_Switch_The_Panel_As_A_Screen_Without_Callbacks) {
    // Calls go through the base type, as for code that knows the HUD only as a screen. Hide comes
    // first because the object starts active, so both checks see a change.
    Screen_0_Callback& screen = *hud;
    screen.Hide();
    EXPECT_FALSE(hud_object->Active_Self());
    screen.Show();
    EXPECT_TRUE(hud_object->Active_Self());
}

}  // namespace
