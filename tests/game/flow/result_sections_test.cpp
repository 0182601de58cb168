// The sections after a level, over the real main scene: completed → unlock → next level with
// one save, failed → home with none.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "engine/ui/ui_image.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/achievement_unlock_section.h"
#include "game/flow/level_complete_section.h"
#include "game/flow/level_failed_section.h"
#include "game/flow/section_control.h"
#include "game/input/input_control.h"
#include "game/shop/achievement_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/home_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// Each test starts a result section by hand on the loaded main scene instead of playing a level to
// its end, then calls the screen's next handler and looks at what followed: level index, loaded
// scene, visible screens and number of saves.
class Result_Sections : public ::testing::Test {
  protected:
    void SetUp() override {
        // Quorv is static and outlives a test's world, so it is emptied before the scene load
        // fills it again.
        Quorv::Clear();
        engine::App_Options app;
        app.Headless = true;
        engine::Add_Standard_Systems(world, app);
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        // Past the loader to the home screen, whose own press of play is then called off.
        while (world.Time().Time < 0.2) world.Step(0.025f);
        ASSERT_TRUE(Shown(Quorv::UI_Control->Home_Screen));
        sections = Quorv::Section_Control;
        // Left running, the home section would press play after a second and load a level inside
        // the 1.6 s waits below.
        sections->Home_Section->End_Section();
        gc = Quorv::Game_Control;
        // Starting from 1 keeps the outcomes apart: a completed level must move on to 2, a failed
        // one must stay at 1, and neither can be mistaken for a fresh game's 0.
        gc->Current_Level_Index = 1;
    }
    // Runs before the fixture's members are destroyed, so Quorv is cleared while the world still
    // exists.
    void TearDown() override { Quorv::Clear(); }

    template <class T>
    static bool Shown(const T* screen) {
        return screen && screen->Game_Object().Active_In_Hierarchy();
    }
    // Counts over the whole capture, so a test takes the number first and compares against it
    // later.
    int Saves() const {
        int n = 0;
        for (const engine::Log_Line& line : log.Lines()) n += line.Text == "Game Data Saved!";
        return n;
    }
    // Judged by whether the fade image takes pointer hits, not by how opaque it looks.
    bool Covered() const { return Quorv::UI_Control->Loading_Screen->Fade_Image()->Raycast_Target; }

    test::Quiet_Log quiet;
    engine::Log_Capture log;
    // Declared after the two log helpers, so it is built after them and destroyed before them;
    // what it logs at either end still reaches them.
    engine::World world{test::Test_Options(RUNNER_SOURCE_ASSETS)};
    Section_Control* sections = nullptr;
    Game_Control* gc = nullptr;
};

}  // namespace

TEST_F(Result_Sections, TheMainSceneSetsEverySection) {
    // A cast of a null pointer is null too, so this fails both for an unset section and for one of
    // the wrong type.
    EXPECT_NE(dynamic_cast<Level_Complete_Section*>(sections->Level_Complete_Section), nullptr);
    EXPECT_NE(dynamic_cast<Level_Failed_Section*>(sections->Level_Failed_Section), nullptr);
    EXPECT_NE(dynamic_cast<Achievement_Unlock_Section*>(sections->Achievement_Unlock_Section), nullptr);
    EXPECT_NE(sections->Loader_Section, nullptr);
    EXPECT_NE(sections->Game_Section, nullptr);
}

TEST_F(Result_Sections, CompletedNextGoesThroughTheUnlockToTheNextLevelWithOneSave) {
    Level_Completed_Screen* screen = Quorv::UI_Control->Level_Completed_Screen;
    sections->Level_Complete_Section->Start_Section();  // as the game section does at the level's end
    ASSERT_TRUE(Shown(screen));
    EXPECT_FALSE(Covered());
    // Taken after the section has started, so that only saves caused by the press are counted.
    const int saves = Saves();

    // The rewards due by this level were had before, so nothing unlocks and it all happens
    // within the press.
    for (const Unlock_Info& row : Quorv::Achievement_Control->Achievements)
        if (row.Unlock_Level <= gc->Current_Level_Index)
            row.Shop_Item->State = Shop_Item::e_Item_State::Owned;
    // No frame is stepped between this call and the checks up to the wait, so they hold only if
    // the whole chain runs inside the call.
    screen->Next_Clicked();  // what its next button calls
    EXPECT_FALSE(Shown(screen));
    EXPECT_EQ(gc->Current_Level_Index, 2);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_TRUE(Covered()) << "the next level's start sequence covers the screen";
    EXPECT_FALSE(Quorv::Input_Control->Input_Enabled);
    EXPECT_FALSE(Shown(Quorv::UI_Control->Home_Screen));

    // The start sequence needs frames to load the scene; 0.6 s is about 24 steps of 0.025 s. The
    // save count is checked again afterwards because loading must not add one.
    const double pressed = world.Time().Time;
    while (world.Time().Time < pressed + 0.6) world.Step(0.025f);
    EXPECT_EQ(gc->Current_Scene_Name, gc->Levels[2]);
    EXPECT_EQ(Saves(), saves + 1);
}

TEST_F(Result_Sections, FailedNextGoesHomeWithoutSavingAndTheSameLevelPlaysAgain) {
    Level_Failed_Screen* screen = Quorv::UI_Control->Level_Failed_Screen;
    sections->Level_Failed_Section->Start_Section();
    ASSERT_TRUE(Shown(screen));
    EXPECT_FALSE(Shown(Quorv::UI_Control->Level_Completed_Screen));
    const int saves = Saves();

    screen->Next_Clicked();
    EXPECT_FALSE(Shown(screen));
    EXPECT_TRUE(Shown(Quorv::UI_Control->Home_Screen));
    EXPECT_EQ(gc->Current_Level_Index, 1);
    EXPECT_EQ(Saves(), saves);

    // Home presses play by itself after a second; the same level loads.
    const double pressed = world.Time().Time;
    while (world.Time().Time < pressed + 1.6) world.Step(0.025f);
    // The wait of 1.6 s is the home screen's one second plus the 0.6 s a level start is given
    // above.
    EXPECT_EQ(gc->Current_Scene_Name, gc->Levels[1]);
    EXPECT_EQ(Saves(), saves);
}

TEST_F(Result_Sections, ASingleLevelsResultScreenEndsItsRunInsteadOfGoingOn) {
    for (const bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "completed" : "failed");
        gc->Play_Single_Level("Level_2");
        // Set on each pass, so the failed run starts from the same index whatever the completed
        // run left behind.
        gc->Current_Level_Index = 1;
        const std::string scene = gc->Current_Scene_Name;
        // Every reward is marked owned here, whatever its level, so no unlock can hold up the
        // completed run's press.
        for (const Unlock_Info& row : Quorv::Achievement_Control->Achievements)
            row.Shop_Item->State = Shop_Item::e_Item_State::Owned;
        if (completed) {
            sections->Level_Complete_Section->Start_Section();
            Quorv::UI_Control->Level_Completed_Screen->Next_Clicked();
        } else {
            sections->Level_Failed_Section->Start_Section();
            Quorv::UI_Control->Level_Failed_Screen->Next_Clicked();
        }
        EXPECT_TRUE(gc->Single_Level_Ended());
        EXPECT_FALSE(Shown(Quorv::UI_Control->Home_Screen));
        EXPECT_FALSE(Covered()) << "no next level starts";
        // As long as the failed flow above takes to go home, press play and load, so a run that
        // wrongly went on would show by then.
        const double pressed = world.Time().Time;
        while (world.Time().Time < pressed + 1.6) world.Step(0.025f);
        EXPECT_EQ(gc->Current_Scene_Name, scene) << "nothing more is loaded";
        EXPECT_FALSE(Shown(Quorv::UI_Control->Home_Screen));
    }
}
