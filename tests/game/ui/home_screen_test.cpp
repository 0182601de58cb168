#include <gtest/gtest.h>

#include <vector>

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

// The shop opened over the home screen holds the automatic press: a press due while it is open
// is dropped, and closing it brings one press a second later, as on arrival.
TEST_F(Home_Panel, TheShopHoldsTheAutomaticPressAndClosingItBringsOneASecondLater) {
    struct Case {
        const char* what;
        double open_at, close_at;
        std::vector<double> presses;  // game times of the presses heard
    };
    const Case cases[] = {
        {"opened and closed within the second", 0.25, 0.5, {1.5}},
        {"open while the press fell due", 0.25, 2.0, {3.0}},
        {"opened just before the press", 0.9375, 1.25, {2.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> heard;
        probe->plays = 0;
        const double start = world.Time().Time;
        home->Show(Play());
        auto until = [&](double t) {
            while (world.Time().Time - start < t - 1e-9) {
                const int before = probe->plays;
                ui.Run(0.0625);
                if (probe->plays != before) heard.push_back(probe->last_time - start);
            }
        };
        until(c.open_at);
        home->Hold_Auto_Play();
        until(c.close_at);
        home->Release_Auto_Play();
        until(c.close_at + 3.0);
        EXPECT_EQ(heard, c.presses);
    }
}

TEST_F(Home_Panel, ClosingTheShopOverAnotherScreenOrWithoutOpeningItPressesNothing) {
    // Opened from a result screen: home is not up, so nothing waits for a press.
    home->Hold_Auto_Play();
    home->Release_Auto_Play();
    ui.Run(2.0);
    EXPECT_EQ(probe->plays, 0);
    // A close with no open before it leaves the press of the Show alone and adds none.
    home->Show(Play());
    home->Release_Auto_Play();
    ui.Run(3.0);
    EXPECT_EQ(probe->plays, 1);
    EXPECT_DOUBLE_EQ(probe->last_time, 3.0);
}

// The shop and the settings hold on their own: the press waits for the last of them to close.
TEST_F(Home_Panel, WithTheShopAndTheSettingsBothOpenThePressWaitsForTheLastToClose) {
    home->Show(Play());
    home->Hold_Auto_Play(Auto_Play_Holder::Settings);
    home->Hold_Auto_Play(Auto_Play_Holder::Shop);
    ui.Run(0.5);
    home->Release_Auto_Play(Auto_Play_Holder::Settings);
    home->Release_Auto_Play(Auto_Play_Holder::Settings);  // a second close changes nothing
    EXPECT_TRUE(home->Auto_Play_Held());
    ui.Run(2.0);
    EXPECT_EQ(probe->plays, 0) << "the shop still holds";
    home->Release_Auto_Play(Auto_Play_Holder::Shop);
    ui.Run(0.9375);
    EXPECT_EQ(probe->plays, 0);
    ui.Run(0.0625);
    EXPECT_EQ(probe->plays, 1);
    EXPECT_DOUBLE_EQ(probe->last_time, 3.5);
}
