// Level loading and the level's lifecycle on Game_Control, over a small main scene and
// five tiny level scenes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "engine/services/preferences.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// Start_Level gets Ready, Completed and Failed bound to one probe, so a test can tell which
// callback ran and how often. The counts are not reset between levels, so a test that starts
// several levels reads totals.
struct Flow_Probe : engine::Component {
    int ready = 0, completed = 0, failed = 0;
    void Ready() { ++ready; }
    void Completed() { ++completed; }
    void Failed() { ++failed; }
};

struct Counter_Probe : engine::Component {
    // Borrowed from the test body. It has to be set before a bound listener runs, because the
    // methods push through it unchecked. The vector is a local of the test while the component
    // lives in the fixture's world, so it is gone before the world is.
    std::vector<std::string>* calls = nullptr;
    void Stop() { calls->push_back("stop"); }
    void Complete() { calls->push_back("complete"); }
    void Fail() { calls->push_back("fail"); }
};

class Level_Lifecycle : public ::testing::Test {
  protected:
    // Quorv's pointers are static and outlive a single test, so they are cleared before the scene
    // load sets them again. The load is asserted first because gc is read from Quorv right after
    // it; a fatal failure here also keeps the test body from running. The closing step gives the
    // main scene one frame before a test starts a level.
    void SetUp() override {
        Quorv::Clear();
        const engine::Scene_Result r = world.Load_Scene_Now("Flow_Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        gc = Quorv::Game_Control;
        probe = &world.Create_Object("Probe").Add_Component<Flow_Probe>();
        world.Step(0.02f);
    }
    // Runs before the fixture's members are destroyed, so the static pointers are dropped while
    // the objects they point to still exist.
    void TearDown() override { Quorv::Clear(); }

    void Start() {
        gc->Start_Level(engine::Bind<&Flow_Probe::Ready>(probe), engine::Bind<&Flow_Probe::Completed>(probe),
                        engine::Bind<&Flow_Probe::Failed>(probe));
    }
    // Start_Level, then the frame in which the scene finishes loading.
    void Start_And_Load() {
        Start();
        world.Step(0.02f);
    }
    bool Swipe_Hint_Shown() const {
        return Quorv::UI_Control->Tutorial_Elements->Swipe_Freely->Active_Self();
    }
    // Keeps the order of recording and any repeats, so comparing the result with a one-element
    // list also proves that the event was sent just once.
    std::vector<std::string> Level_Events(engine::Progression_Status status) {
        std::vector<std::string> out;
        for (const auto& e : engine::Analytics::Of(world).Recorded())
            if (e.Kind == engine::Analytics_Event_Kind::Progression && e.Status == status)
                out.push_back(e.Progression);
        return out;
    }

    // Members are destroyed in reverse order: the world goes first, and the log capture and the
    // quiet log are still there for whatever it logs on the way out.
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    test::Headless_World world{test::Test_Options()};
    Game_Control* gc = nullptr;
    Flow_Probe* probe = nullptr;
};

}  // namespace

TEST_F(Level_Lifecycle, TheIndexPicksItsSceneInACycleWithoutOverflow) {
    struct Case {
        int Index;
        const char* Scene;
    };
    // The scene's position is the index modulo 5, brought into 0..4 for negatives. 12 leaves 2,
    // the third scene; INT_MAX (2147483647) also leaves 2. -1 becomes 4, the fifth scene. INT_MIN
    // leaves -3 under C++'s %, and adding 5 gives 2, the third scene again.
    const Case cases[] = {{0, "Flow_Level_1"},  {1, "Flow_Level_2"},      {4, "Flow_Level_5"},
                          {5, "Flow_Level_1"},  {12, "Flow_Level_3"},     {INT_MAX, "Flow_Level_3"},
                          {-1, "Flow_Level_5"}, {INT_MIN, "Flow_Level_3"}};
    for (const Case& c : cases) {
        gc->Current_Level_Index = c.Index;
        EXPECT_EQ(gc->Get_Current_Level_Scene_Name(), c.Scene) << c.Index;
        // Each pass starts a level over the previous one, which was neither completed nor failed,
        // so the loop also covers replacing a level that is still linked.
        Start_And_Load();
        EXPECT_EQ(gc->Current_Scene_Name, c.Scene) << c.Index;
        EXPECT_EQ(world.Scene_Name(gc->Current_Level_Scene), c.Scene) << c.Index;
        EXPECT_EQ(gc->Current_Level_Index, c.Index) << "the index itself keeps counting";
    }
    EXPECT_EQ(probe->ready, static_cast<int>(std::size(cases)));
}

TEST_F(Level_Lifecycle, TheSwipeHintShowsOnlyForTheVeryFirstLevel) {
    gc->Current_Level_Index = 5;
    Start_And_Load();
    EXPECT_FALSE(Swipe_Hint_Shown()) << "index 5 plays the first scene again, without the hint";
    gc->Current_Level_Index = 0;
    // Start without a step: the hint has to be up as soon as Start_Level returns, before the level
    // scene has loaded.
    Start();
    EXPECT_TRUE(Swipe_Hint_Shown());
    // 140 frames of 0.025 s make 3.5 s, which leaves half a second of margin over the hint's 3 s.
    test::Step_Frames(world, 140, 0.025f);
    EXPECT_FALSE(Swipe_Hint_Shown()) << "hidden by itself after 3 s";
}

TEST_F(Level_Lifecycle, LinksTheLevelThenCallsReadyAndSendsTheStartEvent) {
    Start();
    EXPECT_EQ(probe->ready, 0) << "the scene loads on a later frame";
    EXPECT_EQ(Quorv::Level_Control, nullptr);
    world.Step(0.02f);
    ASSERT_NE(gc->Level_Control, nullptr);
    EXPECT_EQ(Quorv::Level_Control, gc->Level_Control);
    EXPECT_EQ(Quorv::Player_Control, gc->Level_Control->Player_Control);
    EXPECT_EQ(gc->Player_Control, gc->Level_Control->Player_Control);
    EXPECT_EQ(gc->Level_Control->Game_Object().Scene(), gc->Current_Level_Scene);
    EXPECT_EQ(probe->ready, 1);
    // The event name joins the index, 0 written as three digits, to the scene name. Comparing the
    // whole list also rules out a second start event.
    EXPECT_EQ(Level_Events(engine::Progression_Status::Start),
              std::vector<std::string>{"Level000_Flow_Level_1"});
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 0);
}

TEST_F(Level_Lifecycle, TheFirstStartIssuesNoUnloadAndARetryUnloadsTheOldInstanceByHandle) {
    gc->Current_Level_Index = 1;  // no swipe hint and its timer
    // The baseline is taken before Start, so the later comparisons count only routines added by
    // starting levels, whatever the main scene already runs.
    const size_t routines = world.Routine_Count();
    Start();
    EXPECT_EQ(world.Routine_Count(), routines) << "nothing to unload yet";
    world.Step(0.02f);
    const engine::Scene_Handle first = gc->Current_Level_Scene;
    ASSERT_TRUE(world.Scene_Is_Loaded(first));

    gc->Level_Failed();
    Start();  // the same level again
    EXPECT_EQ(world.Routine_Count(), routines + 1) << "the unload routine waits for the engine";
    world.Step(0.02f);
    // Both instances come from Flow_Level_2 and share its name, so only the handle tells them
    // apart. That is why the checks below ask about first and second by handle: an unload that
    // went by name could take the new instance instead of the old one.
    const engine::Scene_Handle second = gc->Current_Level_Scene;
    EXPECT_NE(second, first);
    EXPECT_EQ(world.Scene_Name(second), "Flow_Level_2");
    EXPECT_FALSE(world.Scene_Is_Loaded(first));
    EXPECT_TRUE(world.Scene_Is_Loaded(second));
    EXPECT_EQ(gc->Level_Control->Game_Object().Scene(), second) << "the new instance is linked";
    // The old scene is already gone here; this extra frame lets the waiting routine resume and
    // end, which brings the count back to the baseline.
    world.Step(0.02f);
    EXPECT_EQ(world.Routine_Count(), routines) << "the routine ended after the unload";
}

TEST_F(Level_Lifecycle, TheMainScenesOwnLoadEventIsIgnored) {
    // Loads the main scene a second time beside the first. The load event it raises must not be
    // taken for a level's: that would either log the link error or call Ready, and both are
    // checked.
    world.Load_Scene_Additive("Flow_Main");
    world.Step(0.02f);
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 0);
    EXPECT_EQ(probe->ready, 0);
}

TEST_F(Level_Lifecycle, ALevelThatCannotBePlayedStallsWithTheCoverUp) {
    struct Case {
        const char* Scene;
        const char* Says;
    };
    const Case cases[] = {
        {"Flow_Level_Nested", "Cannot link to level scene!"},
        {"Flow_Level_No_Controller", "Cannot link to level scene!"},
        {"Flow_Level_Bad_Field",
         "scenes/Flow_Level_Bad_Field.json: object \"Player\": Player_Control: field \"Walk_Speed\""},
        {"Flow_Level_Bad_Data",
         "scenes/Flow_Level_Bad_Data.json: object \"Level_Elements\": Level_Elements: field "
         "\"Level_Spline\": object \"Track\" has no Spline_Mesh_Tiling"},
        {"Flow_Level_Missing", "Flow_Level_Missing"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same message, so without clearing, the second could pass on the
        // text logged by the first.
        log.Clear();
        // With a single entry in the list, index 0 picks this scene.
        gc->Levels = {c.Scene};
        Start_And_Load();
        // One frame more than a good level needs, so a Ready or a start event that came late would
        // be caught as well.
        world.Step(0.02f);
        EXPECT_TRUE(log.Contains(c.Says)) << c.Scene;
        EXPECT_EQ(probe->ready, 0) << c.Scene;
        EXPECT_EQ(Quorv::Level_Control, nullptr) << c.Scene;
        EXPECT_EQ(Quorv::Player_Control, nullptr) << c.Scene;
        EXPECT_TRUE(Level_Events(engine::Progression_Status::Start).empty()) << c.Scene;
    }
    // A good level after a stalled one plays, and the stalled scene goes.
    const engine::Scene_Handle stalled = gc->Current_Level_Scene;
    gc->Levels = {"Flow_Level_2"};
    Start_And_Load();
    // The count covers the whole test: the stalled levels added nothing to it, so this one call
    // belongs to the good level.
    EXPECT_EQ(probe->ready, 1);
    EXPECT_FALSE(world.Scene_Is_Loaded(stalled));
}

TEST_F(Level_Lifecycle, CountersKeepTheirEndValuesUntilTheNextLevelLoads) {
    Start_And_Load();
    gc->Play_Level();
    // The three amounts differ, so a value added to the wrong counter would show up below.
    gc->Earn_Coins(7);
    gc->Earn_BlueBall(4);
    gc->Earn_RedBall(2);
    gc->Level_Completed();
    EXPECT_FALSE(gc->Playing);
    EXPECT_EQ(probe->completed, 1);
    EXPECT_EQ(probe->failed, 0);
    EXPECT_EQ(gc->Current_Level_Coins, 7);
    EXPECT_EQ(gc->Current_Level_BlueBall, 4);
    EXPECT_EQ(gc->BlueBall, 4);
    EXPECT_EQ(gc->RedBall, 2);
    // After one Earn_RedBall(2), RedBall holds 2 while this counter holds 1, so the two cannot
    // stand in for each other.
    EXPECT_EQ(gc->Current_Level_RedBall, 1);
    EXPECT_EQ(gc->Current_Level_Index, 0) << "not advanced here";
    EXPECT_NE(gc->Level_Control, nullptr) << "the ended level stays linked";
    EXPECT_EQ(Level_Events(engine::Progression_Status::Complete),
              std::vector<std::string>{"Level000_Flow_Level_1"});

    // No step follows, so the zeros below come from the Start_Level call itself, not from the
    // scene finishing its load. Until this call the end values stay readable, for example for a
    // result screen.
    Start();
    EXPECT_EQ(gc->Current_Level_Coins, 0);
    EXPECT_EQ(gc->Current_Level_BlueBall, 0);
    EXPECT_EQ(gc->BlueBall, 0);
    EXPECT_EQ(gc->RedBall, 0);
    EXPECT_EQ(gc->Current_Level_RedBall, 0);
    EXPECT_EQ(gc->Coins, 7) << "the wallet keeps what was earned";
}

TEST_F(Level_Lifecycle, EndingALevelRunsStopThenItsOwnListenersThenItsCallback) {
    std::vector<std::string> calls;
    auto& listener = world.Create_Object("Listener").Add_Component<Counter_Probe>();
    listener.calls = &calls;
    gc->Add_Level_Stop_Listener(engine::Bind<&Counter_Probe::Stop>(&listener));
    gc->Add_Level_Complete_Listener(engine::Bind<&Counter_Probe::Complete>(&listener));
    gc->Add_Level_Fail_Listener(engine::Bind<&Counter_Probe::Fail>(&listener));
    Start_And_Load();
    gc->Play_Level();
    gc->Level_Failed();
    // The exact list checks three things at once: stop comes before fail, each ran once, and the
    // complete listener did not run.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "fail"}));
    EXPECT_EQ(probe->failed, 1);
    EXPECT_EQ(probe->completed, 0);
    EXPECT_EQ(Level_Events(engine::Progression_Status::Fail),
              std::vector<std::string>{"Level000_Flow_Level_1"});
    EXPECT_EQ(gc->Current_Level_Index, 0) << "a failed level is played again";
}

TEST_F(Level_Lifecycle, FinishingALevelAdvancesAndSavesAtOnceAndWrapsAtTheTopOfTheRange) {
    engine::Preferences& store = engine::Preferences::Of(world);
    gc->Current_Level_Index = 3;
    gc->Finish_Current_Level();
    EXPECT_EQ(gc->Current_Level_Index, 4);
    // The default of -1 is a value the game does not store here, so a key that was not written
    // cannot pass for a saved one. The store is read straight after the call, with no step
    // between, which is what saving at once means.
    EXPECT_EQ(store.Get_Int("Current_Level_Index", -1), 4);
    EXPECT_EQ(store.Get_Int("Save_Data_Version", -1), 1);
    EXPECT_EQ(log.Count("Game Data Saved!"), 1);

    // INT_MAX plays the third scene; the next is the fourth, at a small positive index.
    gc->Current_Level_Index = INT_MAX;
    // 2147483647 modulo 5 is 2, so the next position is 3, and that small number becomes the
    // index. Simply adding one would overflow int.
    gc->Finish_Current_Level();
    EXPECT_EQ(gc->Current_Level_Index, 3);
    EXPECT_EQ(gc->Get_Current_Level_Scene_Name(), "Flow_Level_4");
    EXPECT_EQ(store.Get_Int("Current_Level_Index", -1), 3);

    // Where the next is the first scene, the index is the list's length, never 0 (the first-level hint).
    gc->Levels = {"Flow_Level_1", "Flow_Level_2"};  // INT_MAX is odd: the second scene
    gc->Current_Level_Index = INT_MAX;
    // 2147483647 modulo 2 is 1, and the position after it wraps to 0. The stored index is 2
    // instead, which still picks the first scene because 2 modulo 2 is 0.
    gc->Finish_Current_Level();
    EXPECT_EQ(gc->Current_Level_Index, 2);
    EXPECT_EQ(gc->Get_Current_Level_Scene_Name(), "Flow_Level_1");
}
