#include <gtest/gtest.h>

#include "game/ui/home_screen.h"
#include "tests/game/ui/ui_test_world.h"

namespace {

struct Play_Probe : engine::Component {
    int plays = 0;
    double last_time = -1;
    void Play() {
        ++plays;
        last_time = World().Time().Time;
    }
};

class Home_Panel : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Object& panel = ui.Element("Home_Screen");
        home = &panel.Add_Component<Home_Screen>();
        panel.Set_Active(false);
        probe = &world.Create_Object("Probe").Add_Component<Play_Probe>();
    }
    engine::Action Play() { return engine::Bind<&Play_Probe::Play>(probe); }

    test::UI_Test_World ui;
    engine::World& world = ui.world;
    Home_Screen* home = nullptr;
    Play_Probe* probe = nullptr;
};

}  // namespace

TEST_F(Home_Panel, ShowActivatesThePanelAndPressesPlayOneSecondLater) {
    home->Show(Play());
    EXPECT_TRUE(home->Game_Object().Active_Self());
    ui.Run(0.9375);
    EXPECT_EQ(probe->plays, 0);
    ui.Run(0.0625);
    EXPECT_EQ(probe->plays, 1);
    EXPECT_DOUBLE_EQ(probe->last_time, 1.0);
    ui.Run(2.0);
    EXPECT_EQ(probe->plays, 1) << "one press per show";
}

TEST_F(Home_Panel, TheScheduledPressOutlivesHideAndSlowsWithGameTime) {
    world.Time().Time_Scale = 0.5f;
    home->Show(Play());
    ui.Run(0.5);
    home->Hide();
    EXPECT_FALSE(home->Game_Object().Active_Self());
    ui.Run(1.4375);
    EXPECT_EQ(probe->plays, 0) << "one second of game time is two of real time at half speed";
    ui.Run(0.0625);
    EXPECT_EQ(probe->plays, 1) << "runs on the bootstrap, so hiding the panel does not stop it";
}

TEST_F(Home_Panel, ShowingTwiceWithinASecondSchedulesTwoPresses) {
    home->Show(Play());
    ui.Run(0.5);
    home->Show(Play());
    ui.Run(0.5);
    EXPECT_EQ(probe->plays, 1);
    EXPECT_DOUBLE_EQ(probe->last_time, 1.0);
    ui.Run(0.5);
    EXPECT_EQ(probe->plays, 2);
    EXPECT_DOUBLE_EQ(probe->last_time, 1.5);
}

TEST_F(Home_Panel, APlayButtonPressDoesNotCancelTheAutomaticPress) {
    home->Show(Play());
    ui.Run(0.25);
    home->Play_Button_Clicked();
    EXPECT_EQ(probe->plays, 1);
    ui.Run(0.75);
    EXPECT_EQ(probe->plays, 2);
}

TEST_F(Home_Panel, PlayWithoutACallbackDoesNothingAndTheCallbackStaysAfterHide) {
    home->Play_Button_Clicked();  // never shown: nothing stored
    home->Show(Play());
    home->Hide();
    home->Play_Button_Clicked();
    EXPECT_EQ(probe->plays, 1);
}
