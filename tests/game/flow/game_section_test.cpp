// The game section over a small main scene: cover, load, uncover and play, and the
// hand-over at the level's end.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section.h"
#include "game/flow/section_control.h"
#include "game/input/input_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// Stands in for a result section: it only counts its starts, so a test can tell which of the two
// hand-overs happened, and how often.
struct Probe_Section : Section {
    int starts = 0;
    void Start_Section() override { ++starts; }
    void End_Section() override {}
};

struct Up_Probe : engine::Component {
    int ups = 0;
    void Up(engine::vec2) { ++ups; }
};

class Game_Section_Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        const engine::Scene_Result r = world.Load_Scene_Now("Flow_Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        gc = Quorv::Game_Control;
        input = Quorv::Input_Control;
        cover = Quorv::UI_Control->Loading_Screen;
        // Both probes replace the scene's own result sections, so a level's end only raises a
        // counter and no result screen takes part.
        auto& results = world.Create_Object("Results");
        completed = &results.Add_Component<Probe_Section>();
        failed = &results.Add_Component<Probe_Section>();
        Quorv::Section_Control->Level_Complete_Section = completed;
        Quorv::Section_Control->Level_Failed_Section = failed;
        world.Step(0.05f);
        // The index counts from zero, so 1 selects the second level, the Flow_Level_2 that the
        // first test waits for.
        gc->Current_Level_Index = 1;
    }
    // TearDown runs before the fixture's members are destroyed, so the shared pointers are emptied
    // while the world they point into still exists.
    void TearDown() override { Quorv::Clear(); }

    Section& Game() { return *Quorv::Section_Control->Game_Section; }
    bool Hud_Shown() const { return Quorv::UI_Control->Game_Screen->Game_Object().Active_Self(); }
    float Cover_Alpha() { return cover->Fade_Image()->Fade_Alpha(); }
    void Step(int frames) { test::Step_Frames(world, frames, 0.05f); }

    // Members are built in this order and destroyed in reverse, so both log helpers are in place
    // before the world is built and outlast it.
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    test::Headless_World world{test::Test_Options()};
    Game_Control* gc = nullptr;
    Input_Control* input = nullptr;
    Loading_Screen* cover = nullptr;
    Probe_Section* completed = nullptr;
    Probe_Section* failed = nullptr;
};

}  // namespace

TEST_F(Game_Section_Flow, CoversWithInputOffLoadsAfterTheFadeThenUncoversAndPlays) {
    auto& probe = world.Create_Object("Finger").Add_Component<Up_Probe>();
    input->Add_Pointer_Up_Listener(engine::Bind<&Up_Probe::Up>(&probe));
    // The test never sends a pointer up, so the single up counted after Start_Section must come
    // from the section's own start.
    input->On_Pointer_Down({10, 10});  // a finger held as the section starts

    Game().Start_Section();
    EXPECT_EQ(probe.ups, 1) << "the held finger is let go first";
    EXPECT_FALSE(input->Input_Enabled);
    EXPECT_TRUE(cover->Fade_Image()->Raycast_Target);
    EXPECT_TRUE(gc->Current_Scene_Name.empty()) << "nothing loads before the cover is opaque";

    Step(9);  // 0.45 s of the 0.5 s fade
    EXPECT_TRUE(gc->Current_Scene_Name.empty());
    EXPECT_FALSE(Hud_Shown());
    Step(1);  // 0.5 s: Start_Level
    EXPECT_EQ(gc->Current_Scene_Name, "Flow_Level_2");
    EXPECT_FLOAT_EQ(Cover_Alpha(), 1.0f);
    EXPECT_FALSE(gc->Playing);
    EXPECT_FALSE(input->Input_Enabled) << "input stays off while the level loads";
    EXPECT_FALSE(Hud_Shown()) << "the HUD waits for the level";

    Step(1);  // the scene loads and links; play starts in the same frame
    EXPECT_TRUE(gc->Playing);
    EXPECT_TRUE(input->Input_Enabled);
    EXPECT_TRUE(Hud_Shown());
    EXPECT_FALSE(cover->Fade_Image()->Raycast_Target);
    EXPECT_GT(Cover_Alpha(), 0.0f) << "play begins while the cover still fades";
}

TEST_F(Game_Section_Flow, EachEndLeadsToItsOwnResultSectionWithTheHudHidden) {
    // The counts are running totals, because the fixture's probes live through both rounds: the
    // win gives 1 and 0, then the loss leaves the first at 1 and raises the second to 1.
    struct Case {
        bool Win;
        int Completed_Starts;
        int Failed_Starts;
    };
    for (const Case c : {Case{true, 1, 0}, Case{false, 1, 1}}) {
        Game().Start_Section();
        // Ten frames of 0.05 s cover the 0.5 s fade, and the eleventh loads the scene and starts
        // play.
        Step(11);
        ASSERT_TRUE(gc->Playing);
        if (c.Win)
            gc->Level_Completed();
        else
            gc->Level_Failed();
        // No frame is stepped before these checks, so hiding the HUD, turning input off and
        // starting the result section must all happen inside the call that ends the level.
        EXPECT_FALSE(Hud_Shown()) << c.Win;
        EXPECT_FALSE(input->Input_Enabled) << c.Win;
        EXPECT_EQ(completed->starts, c.Completed_Starts) << c.Win;
        EXPECT_EQ(failed->starts, c.Failed_Starts) << c.Win;
    }
}

TEST_F(Game_Section_Flow, AnUnplayableLevelLeavesTheCoverUpAndInputOff) {
    gc->Levels = {"Flow_Level_Nested"};
    Game().Start_Section();
    // Two seconds, far more than the 11 frames a good level needs, so a slow load cannot pass for
    // a failed one. The message counted once also shows that the failure is not reported again
    // each frame.
    Step(40);
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 1);
    EXPECT_FLOAT_EQ(Cover_Alpha(), 1.0f);
    EXPECT_TRUE(cover->Fade_Image()->Raycast_Target);
    EXPECT_FALSE(input->Input_Enabled);
    EXPECT_FALSE(Hud_Shown());
    EXPECT_FALSE(gc->Playing);
}
