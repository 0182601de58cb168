/*
 * Calls the analytics control's send methods and reads back what the engine's analytics service
 * recorded in the same world. Each send is checked by looking at the newest record, and the tests
 * for silence compare the total count. Creating the control already records one event, so one is
 * the starting count, not zero. Level events take their index and scene name from the game
 * control, which the fixture puts in the registry beside the analytics control.
 */
#include "game/services/analytics_control.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "tests/test_support.h"

namespace {

using engine::Analytics_Event;
using engine::Analytics_Event_Kind;

class Analytics_Control_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        control = &world.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        Quorv::Game_Control = game;
        Quorv::Analytics_Control = control;
    }
    void TearDown() override { Quorv::Clear(); }

    const std::vector<Analytics_Event>& Events() { return engine::Analytics::Of(world).Recorded(); }
    // Calling back() on an empty vector is undefined; the initialise event recorded during SetUp
    // keeps the list from being empty.
    const Analytics_Event& Last() { return Events().back(); }

    test::Headless_World world;
    Game_Control* game = nullptr;
    Analytics_Control* control = nullptr;
};

TEST_F(Analytics_Control_Test, The_Service_Is_Initialised_Once_At_Creation) {
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].Kind, Analytics_Event_Kind::Initialise);
    EXPECT_TRUE(engine::Analytics::Of(world).Initialised());
}

TEST_F(Analytics_Control_Test, Level_Name_Pads_The_Index_To_Three_Digits) {
    // Three digits is a least width, not a limit: 7 becomes 007, while 1234 keeps all four digits.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Level000"}, {7, "Level007"}, {12, "Level012"}, {999, "Level999"}, {1234, "Level1234"}};
    for (const auto& [index, name] : cases) EXPECT_EQ(Analytics_Control::Level_Name(index), name);
}

TEST_F(Analytics_Control_Test, Level_Events_Carry_The_Index_And_Scene_Name_At_The_Moment_Of_Sending) {
    struct Step {
        // Lambdas without captures convert to plain function pointers, so differently named
        // methods fit into one table.
        void (*send)(Analytics_Control&);
        engine::Progression_Status status;
    };
    const std::vector<Step> steps = {
        {[](Analytics_Control& c) { c.Send_Level_Start(); }, engine::Progression_Status::Start},
        {[](Analytics_Control& c) { c.Send_Level_Complete(); }, engine::Progression_Status::Complete},
        {[](Analytics_Control& c) { c.Send_Level_Fail(); }, engine::Progression_Status::Fail}};

    // The first level, and a later one after the list has wrapped (the index keeps growing).
    struct Level {
        int index;
        std::string scene;
        std::string expected;
    };
    const std::vector<Level> levels = {{0, "Level_1", "Level000_Level_1"},
                                       {12, "Level_3", "Level012_Level_3"}};
    for (const Level& level : levels) {
        // Changed after the control was created and again for the second level, so a name stored
        // early would show up as a mismatch. Index 12 with scene Level_3 must give Level012, an
        // underscore, then Level_3.
        game->Current_Level_Index = level.index;
        game->Current_Scene_Name = level.scene;
        for (const Step& s : steps) {
            s.send(*control);
            const Analytics_Event& e = Last();
            EXPECT_EQ(e.Kind, Analytics_Event_Kind::Progression);
            EXPECT_EQ(e.Status, s.status);
            EXPECT_EQ(e.Progression, level.expected);
        }
    }
}

TEST_F(Analytics_Control_Test, Design_Events_Join_The_Prefix_And_The_Item_Name) {
    // The identifier is a fixed prefix, a colon and the item name. The shop and unlock screen
    // variants differ in the prefix alone, so a mixed-up prefix would count a click for the wrong
    // screen.
    const std::vector<std::pair<void (*)(Analytics_Control&, std::string_view), std::string>> cases = {
        {[](Analytics_Control& c, std::string_view n) { c.Send_Watch_Ad_Clicked_On_Shop(n); },
         "Watch_Ad_On_Shop:Wizard_Hat"},
        {[](Analytics_Control& c, std::string_view n) { c.Send_Buy_Now_Clicked_On_Shop(n); },
         "Buy_Now_On_Shop:Wizard_Hat"},
        {[](Analytics_Control& c, std::string_view n) { c.Send_Watch_Ad_Clicked_On_Unlock_Screen(n); },
         "Watch_Ad_On_Unlock:Wizard_Hat"},
        {[](Analytics_Control& c, std::string_view n) { c.Send_Skip_Clicked_On_Unlock_Screen(n); },
         "Skip_On_Unlock:Wizard_Hat"},
        {[](Analytics_Control& c, std::string_view n) { c.Send_Buy_Now_Clicked_On_Unlock_Screen(n); },
         "Buy_Now_On_Unlock:Wizard_Hat"},
    };
    for (const auto& [send, id] : cases) {
        send(*control, "Wizard_Hat");
        EXPECT_EQ(Last().Kind, Analytics_Event_Kind::Design);
        EXPECT_EQ(Last().Event_Id, id);
    }
}

TEST_F(Analytics_Control_Test, Ad_Events_Name_AdMob_And_The_General_Placement) {
    struct Case {
        void (*send)(Analytics_Control&);
        engine::Ad_Action action;
        engine::Ad_Type type;
    };
    // Showing a rewarded ad and finishing one share the ad type and are told apart by the action,
    // so both fields are checked.
    const std::vector<Case> cases = {
        {[](Analytics_Control& c) { c.Send_Interstitial_Ad_Show(); }, engine::Ad_Action::Show,
         engine::Ad_Type::Interstitial},
        {[](Analytics_Control& c) { c.Send_Rewarded_Ad_Show(); }, engine::Ad_Action::Show,
         engine::Ad_Type::Rewarded_Video},
        {[](Analytics_Control& c) { c.Send_Rewarded_Ad_Watched(); }, engine::Ad_Action::Reward_Received,
         engine::Ad_Type::Rewarded_Video},
    };
    for (const Case& c : cases) {
        c.send(*control);
        EXPECT_EQ(Last().Kind, Analytics_Event_Kind::Ad);
        EXPECT_EQ(Last().Action, c.action);
        EXPECT_EQ(Last().Type, c.type);
        EXPECT_EQ(Last().Network, "AdMob");
        EXPECT_EQ(Last().Placement, "General");
    }
}

TEST_F(Analytics_Control_Test, Skip_And_Section_Events_Send_Nothing) {
    control->Send_Level_Skip();
    control->Send_Level_Section_Start();
    control->Send_Level_Section_Complete();
    // The one event left is the initialise event from SetUp: these three calls may be made but add
    // nothing to the record.
    EXPECT_EQ(Events().size(), 1u);
}

}  // namespace
