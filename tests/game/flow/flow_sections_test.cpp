/*
 * Steps the real main scene headless in frames of a fortieth of a second and checks, at chosen
 * game times, what the flow from loader to home to game section shows and which touches it lets
 * through. The Main_Flow fixture starts from an empty store; Load_Main must run before a test uses
 * the cover, the home screen or the controls reached through Quorv. Some tests swap in a
 * Probe_Game_Section, so that starts can be counted without playing a level. The last test runs
 * the built runner as a process of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/services/preferences.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section.h"
#include "game/flow/section_control.h"
#include "game/input/input_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// Stands in for the game section: counts its starts.
struct Probe_Game_Section : Section {
    int starts = 0;
    // Negative until the first start, so it cannot be mistaken for a start at time 0.
    double started_at = -1;
    void Start_Section() override {
        ++starts;
        started_at = World().Time().Time;
    }
    void End_Section() override {}
};

// The real main scene, as the runner builds it headless.
class Main_Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        engine::App_Options app;
        app.Headless = true;
        engine::Add_Standard_Systems(world, app);
    }
    // Runs before the fixture's members are destroyed, so the static pointers are dropped while
    // the world they refer to still exists.
    void TearDown() override { Quorv::Clear(); }

    // Left to the tests rather than done in SetUp, so that one can fill the store before the scene
    // is loaded.
    void Load_Main() {
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        cover = Quorv::UI_Control->Loading_Screen;
        home = Quorv::UI_Control->Home_Screen;
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(home, nullptr);
    }
    // Frames of dt = 1/40 s until the given game time.
    void Run_Until(double t) {
        while (world.Time().Time < t - 1e-9) world.Step(0.025f);
    }
    float Cover_Alpha() { return cover->Fade_Image()->Fade_Alpha(); }
    bool Cover_Blocks() { return cover->Fade_Image()->Raycast_Target; }
    bool Home_Shown() { return home->Game_Object().Active_In_Hierarchy(); }
    Probe_Game_Section& Add_Probe_Game_Section() {
        auto& game = world.Create_Object("Game_Section").Add_Component<Probe_Game_Section>();
        // Replaces the section the flow will start. The world owns the probe, so the returned
        // reference is good for the length of the test.
        Quorv::Section_Control->Game_Section = &game;
        return game;
    }

    test::Quiet_Log quiet;
    engine::Log_Capture log;
    engine::World world{test::Test_Options(RUNNER_SOURCE_ASSETS)};  // no data dir: the store is empty
    // Both pointers are borrowed from the loaded scene and are null before Load_Main.
    Loading_Screen* cover = nullptr;
    Home_Screen* home = nullptr;
};

}  // namespace

TEST_F(Main_Flow, StartsBehindAnOpaqueCoverThenShowsHomeAfterATenthOfASecond) {
    Load_Main();
    EXPECT_FLOAT_EQ(Cover_Alpha(), 1.0f) << "opaque before the first frame";
    EXPECT_TRUE(Cover_Blocks());
    EXPECT_FALSE(Home_Shown());

    world.Step(0.025f);
    EXPECT_EQ(log.Count("Game data invalid!"), 1) << "the save was read in the first frame";
    EXPECT_FLOAT_EQ(Cover_Alpha(), 1.0f);

    // Three frames in all, counting the one already stepped. The cover is due to open at 0.1, the
    // fourth frame, so the checks at 0.075 and 0.125 stand a frame to either side and do not hang
    // on rounding.
    Run_Until(0.075);
    EXPECT_FALSE(Home_Shown());
    EXPECT_FLOAT_EQ(Cover_Alpha(), 1.0f);
    EXPECT_TRUE(Cover_Blocks());

    Run_Until(0.125);
    EXPECT_TRUE(Home_Shown());
    EXPECT_FALSE(Cover_Blocks()) << "touches pass as soon as the fade out starts";
    Run_Until(0.175);
    EXPECT_GT(Cover_Alpha(), 0.0f) << "home started while the cover still fades";
    EXPECT_LT(Cover_Alpha(), 1.0f);

    Run_Until(0.5);
    EXPECT_FLOAT_EQ(Cover_Alpha(), 0.0f);
    EXPECT_EQ(log.Count("Game data invalid!"), 1) << "the loader runs once";

    // Home appears at about 0.1 and plays a second later, at about 1.1, so 1.2 is past that
    // moment.
    Run_Until(1.2);
    EXPECT_FALSE(Home_Shown()) << "played by itself, on to the game section";
}

TEST_F(Main_Flow, TheLoaderReadsTheSavedProgress) {
    engine::Preferences& store = engine::Preferences::Of(world);
    // Written before the first step, because the loader reads the store in that frame.
    store.Set_Int("Save_Data_Version", 1);
    store.Set_Int("Coins", 120);
    store.Set_Int("Current_Level_Index", 2);
    Load_Main();
    world.Step(0.025f);
    EXPECT_EQ(log.Count("Game Data Loaded!"), 1);
    EXPECT_EQ(Quorv::Game_Control->Coins, 120);
    EXPECT_EQ(Quorv::Game_Control->Current_Level_Index, 2);

    // After a single frame the home screen is still hidden, so the indicators are refreshed by
    // hand before the text is read.
    Quorv::UI_Control->Update_All();
    EXPECT_EQ(Quorv::UI_Control->Coins_Indicator->Text(), "120") << "the home screen's coins";
}

TEST_F(Main_Flow, HomePlaysByItselfOneSecondAfterItIsShown) {
    Load_Main();
    Probe_Game_Section& game = Add_Probe_Game_Section();
    // One frame before the automatic play at about 1.1; the next check, at 1.125, is one frame
    // after it.
    Run_Until(1.075);
    EXPECT_TRUE(Home_Shown());
    EXPECT_EQ(game.starts, 0);
    Run_Until(1.125);
    EXPECT_FALSE(Home_Shown()) << "the home screen is hidden before the game section starts";
    EXPECT_EQ(game.starts, 1);

    // After a failed level the flow comes back home, which plays again by itself.
    Quorv::Section_Control->Home_Section->Start_Section();
    EXPECT_TRUE(Home_Shown());
    // Counted from the present time, since the second visit starts wherever the clock stands. The
    // 0.05 beyond the second leaves two frames of slack.
    Run_Until(world.Time().Time + 1.05);
    EXPECT_EQ(game.starts, 2);
}

TEST_F(Main_Flow, ASingleLevelGoesFromTheLoaderStraightToItsLevelWithItsOwnNumber) {
    Load_Main();
    Probe_Game_Section& game = Add_Probe_Game_Section();
    Quorv::Game_Control->Play_Single_Level("Level_3");
    // The index counts from 0, so the third level has index 2.
    EXPECT_EQ(Quorv::Game_Control->Current_Level_Index, 2) << "Level_3 is the third of the levels";
    // Goes beyond 1.1, when a home screen would have played, so a second start would show in the
    // count.
    Run_Until(1.5);
    EXPECT_EQ(game.starts, 1);
    // The tolerance is a little more than one frame of 0.025 either way.
    EXPECT_NEAR(game.started_at, 0.1, 0.03) << "once the loader is done";
    EXPECT_FALSE(Home_Shown()) << "no home screen, not even for a frame";
    EXPECT_TRUE(Cover_Blocks()) << "the cover stays up for the level's own start";

    // A scene outside the level list plays as the first level.
    Quorv::Game_Control->Play_Single_Level("Level_2b");
    EXPECT_EQ(Quorv::Game_Control->Current_Level_Index, 0);
}

TEST_F(Main_Flow, ThePlayButtonPlaysAtOnceAndTheLaterAutomaticPressIsIgnored) {
    Load_Main();
    Probe_Game_Section& game = Add_Probe_Game_Section();
    Run_Until(0.5);
    // The play button's centre on the 1080x1920 portrait screen.
    engine::Push_Pointer_Down(world, {540, 1580});
    // Down and up are both queued before the step, so one frame handles the whole press.
    engine::Push_Pointer_Up(world, {540, 1580});
    world.Step(0.025f);
    EXPECT_FALSE(Home_Shown());
    EXPECT_EQ(game.starts, 1);
    // Well past the automatic press due at about 1.1, which would raise the count to 2 if it were
    // still obeyed.
    Run_Until(2.0);
    EXPECT_EQ(game.starts, 1) << "one play per home visit";
}

TEST_F(Main_Flow, TheCoverKeepsTouchesFromTheGameUntilItStartsToFade) {
    struct Touch_Probe : engine::Component {
        int downs = 0;
        void Down(engine::vec2) { ++downs; }
    };
    Load_Main();
    auto& probe = world.Create_Object("Probe").Add_Component<Touch_Probe>();
    Quorv::Input_Control->Add_Pointer_Down_Listener(engine::Bind<&Touch_Probe::Down>(&probe));
    const engine::vec2 open_ground(540, 1100);  // between the title and the play button
    auto tap = [&] {
        engine::Push_Pointer_Down(world, open_ground);
        engine::Push_Pointer_Up(world, open_ground);
        // The queued touch is handled during a step, so the counter can be read only after this
        // one.
        world.Step(0.025f);
    };
    world.Step(0.025f);
    tap();
    EXPECT_EQ(probe.downs, 0) << "the opaque cover swallows the touch";
    Run_Until(0.15);
    tap();
    // The cover is still partly visible here, which shows that touches pass from the start of the
    // fade and not from its end.
    EXPECT_GT(Cover_Alpha(), 0.0f);
    EXPECT_EQ(probe.downs, 1) << "the touch surface under the home screen gets it";
}

TEST(Main_Flow_Runner, TheRunnerStartsTheFlowOnAnEmptyDataDir) {
    // The process id keeps test runs going on at the same time out of each other's directory; a
    // leftover under the same name is removed first, so the runner finds no save.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("flow_runner_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const test::Run_Result r = test::Run_Command(
        std::string("\"") + RUNNER_BINARY + "\" --headless --frames 90 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    // The loader's message for an empty store shows that the flow itself ran, which the exit code
    // alone would not.
    EXPECT_NE(r.Output.find("Game data invalid!"), std::string::npos) << r.Output;
    std::filesystem::remove_all(data);
}
