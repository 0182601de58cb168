// The pause of a level on the real main scene and the first level, headless: the HUD's button
// and the app going to the background stop the level where it is (game time, sound, input),
// save, and show the overlay; only its resume button lets play go on, from the same place.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app_events.h"
#include "engine/services/preferences.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/pause_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"
#include "game/input/input_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

class Pause_Run : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("pause_run_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
        o.Data_Dir = data_;
        world_ = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result r = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        pause_ = Quorv::UI_Control->Game_Screen->Pause_Control;
        ASSERT_NE(pause_, nullptr);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }

    void Step(int frames) { test::Step_Frames(*world_, frames); }
    // The main scene's own flow: home presses play, the game section loads level 1 and plays.
    void Play_First_Level() {
        for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) Step(1);
        ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
        ASSERT_NE(Quorv::Player_Control, nullptr);
        Step(10);
    }
    engine::vec2 Centre_Of(const engine::Object& o) {
        return o.Get_Component<engine::Rect_Transform>()->Screen_Rect().Center();
    }
    // A finger's tap, as the UI sees it, and the frame that delivers it.
    void Tap(const engine::Object& o) {
        engine::Push_Pointer_Down(*world_, Centre_Of(o));
        engine::Push_Pointer_Up(*world_, Centre_Of(o));
        Step(1);
    }
    engine::Object& Resume_Button() {
        return pause_->Paused_Overlay->Get_Component_In_Children<engine::UI_Button>()->Game_Object();
    }
    void Expect_Stopped(bool stopped) {
        EXPECT_EQ(pause_->Is_Paused(), stopped);
        EXPECT_EQ(world_->Time().Paused, stopped);
        EXPECT_EQ(engine::Audio_Output::Of(*world_).Paused(), stopped);
        EXPECT_EQ(pause_->Paused_Overlay->Active_In_Hierarchy(), stopped);
    }
    float Character_X() { return Quorv::Player_Control->Character_Control->Transform().Local_Position().x; }

    test::Quiet_Log quiet_;
    fs::path data_;
    std::unique_ptr<test::Headless_World> world_;
    Pause_Control* pause_ = nullptr;
};

}  // namespace

TEST_F(Pause_Run, GoingToTheBackgroundPausesSavesAndShowsTheOverlayAndOnlyResumeGoesOn) {
    Play_First_Level();
    const Player_Control& player = *Quorv::Player_Control;
    const double game_time = world_->Time().Time;
    engine::Log_Capture log;

    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Background, true);
    Expect_Stopped(true);
    EXPECT_EQ(log.Count("Game Data Saved!"), 1);
    EXPECT_TRUE(fs::exists(data_ / "prefs.json")) << "the save waits for a frame the app may never get";
    EXPECT_FALSE(pause_->Pause_Button->Active_In_Hierarchy());

    // Back in front: still paused, however long it was away, until the player taps resume.
    Step(1);  // the runner's pose catches up with the place its last frame of play reached
    const float at = player.Current_Position;
    const engine::vec3 runner = player.Transform().Position();
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Background, false);
    Step(3600);
    Expect_Stopped(true);
    EXPECT_EQ(player.Current_Position, at);
    EXPECT_EQ(player.Transform().Position(), runner);
    EXPECT_EQ(world_->Time().Time, game_time);
    EXPECT_TRUE(Quorv::Game_Control->Playing);
    EXPECT_EQ(log.Count("Game Data Saved!"), 1);

    auto& sound = static_cast<engine::Audio_Recorder&>(engine::Audio_Output::Of(*world_));
    const int clicks = sound.Count(engine::Audio_Call_Kind::Play, "Menu_Click");
    Tap(Resume_Button());
    Expect_Stopped(false);
    EXPECT_EQ(sound.Count(engine::Audio_Call_Kind::Play, "Menu_Click"), clicks + 1);
    EXPECT_TRUE(pause_->Pause_Button->Active_In_Hierarchy());
    EXPECT_EQ(player.Current_Position, at) << "the frame of the tap still belongs to the pause";
    Step(30);
    EXPECT_GT(player.Current_Position, at);
    EXPECT_TRUE(Quorv::Game_Control->Playing);
}

TEST_F(Pause_Run, TheHudsButtonShowsOnlyWhileALevelIsPlayedAndPausesIt) {
    for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) {
        Step(1);
        ASSERT_FALSE(pause_->Pause_Button->Active_In_Hierarchy() && !Quorv::Game_Control->Playing)
            << "a pause button with no level to pause";
    }
    Step(10);
    ASSERT_TRUE(pause_->Pause_Button->Active_In_Hierarchy());

    Tap(*pause_->Pause_Button);
    Expect_Stopped(true);
    // Another way of going away while paused changes nothing; resume once is enough.
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Unfocused, true);
    Expect_Stopped(true);
    pause_->Resume();
    Expect_Stopped(false);
    pause_->Resume();
    Expect_Stopped(false);
}

TEST_F(Pause_Run, TheSettingsOpenOverThePauseAndClosingThemLeavesThePause) {
    Play_First_Level();
    Tap(*pause_->Pause_Button);
    Expect_Stopped(true);
    const auto find = [&](std::string_view path) {
        engine::Object* o = world_->Find_Path(world_->Main_Scene(), path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    };
    engine::Object* settings = find("Settings_UI/Settings_Screen");
    Tap(*find("Popup_UI/Paused_Overlay/Settings_Button"));
    ASSERT_TRUE(settings->Active_In_Hierarchy());
    // The popup is above the overlay, so its buttons take the taps.
    const float music = engine::Audio_Output::Of(*world_).Group_Volume(engine::Audio_Group::Music);
    Tap(*find("Settings_UI/Settings_Screen/Panel/Music_Volume/Down_Button"));
    EXPECT_LT(engine::Audio_Output::Of(*world_).Group_Volume(engine::Audio_Group::Music), music);
    Tap(*find("Settings_UI/Settings_Screen/Panel/Close_Button"));
    EXPECT_FALSE(settings->Active_In_Hierarchy());
    Step(120);
    Expect_Stopped(true);
    Tap(Resume_Button());
    Expect_Stopped(false);
}

TEST_F(Pause_Run, OutsideALevelAPauseDoesNothingButTheBackgroundStillFlushesTheStoreAndSilences) {
    Step(5);  // the home screen
    ASSERT_FALSE(Quorv::Game_Control->Playing);
    pause_->Pause();
    Expect_Stopped(false);

    engine::Preferences::Of(*world_).Set_Int("Probe", 7);  // a change the end of this frame would write
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Hidden, true);
    EXPECT_FALSE(pause_->Is_Paused());
    EXPECT_FALSE(world_->Time().Paused) << "the home screen goes on";
    EXPECT_FALSE(pause_->Paused_Overlay->Active_In_Hierarchy());
    EXPECT_TRUE(engine::Audio_Output::Of(*world_).Paused()) << "the music plays on behind another window";
    EXPECT_FALSE(pause_->Pause_Button->Active_In_Hierarchy());
    std::ifstream in(data_ / "prefs.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"Probe\""), std::string::npos) << text;

    // Back in front, the sound comes back with it: there is no level to resume.
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Hidden, false);
    Expect_Stopped(false);
}

TEST_F(Pause_Run, InputDoesNotActBehindThePauseAndAHeldDragDoesNotJumpAfter) {
    Play_First_Level();
    Input_Control& input = *Quorv::Input_Control;
    const engine::vec2 start(540.0f, 1100.0f);
    engine::Push_Pointer_Down(*world_, start);
    engine::Push_Pointer_Move(*world_, start + engine::vec2(0.0f, 30.0f));  // past the drag threshold
    Step(1);
    engine::Push_Pointer_Move(*world_, start + engine::vec2(40.0f, 30.0f));
    Step(1);
    ASSERT_TRUE(input.Pointer_Down);
    const float before = Character_X();

    pause_->Pause();
    EXPECT_FALSE(input.Pointer_Down) << "the held finger lets go at the pause";
    // The finger slides far behind the overlay.
    for (int i = 1; i <= 20; ++i) {
        engine::Push_Pointer_Move(*world_, start + engine::vec2(40.0f + 15.0f * i, 30.0f));
        Step(1);
    }
    EXPECT_EQ(Character_X(), before);

    pause_->Resume();
    Step(1);
    EXPECT_EQ(Character_X(), before) << "nothing was carried over from behind the pause";
    engine::Push_Pointer_Move(*world_, start + engine::vec2(40.0f + 15.0f * 20 + 10.0f, 30.0f));
    Step(1);
    const float moved = Character_X() - before;
    EXPECT_GT(moved, 0.0f) << "the same finger steers again";
    EXPECT_LT(moved, 1.0f) << "a 10-pixel move, not the 300 pixels slid behind the pause";
}

TEST_F(Pause_Run, TheBotNeverPausesAndComesBackFromTheBackgroundThroughResume) {
    world_->Create_Object("Bot_Player").Add_Component<Bot_Player>();
    Play_First_Level();
    for (int i = 0; i < 600 && Quorv::Game_Control->Playing; ++i) {
        Step(1);
        ASSERT_FALSE(pause_->Is_Paused()) << "frame " << i;
    }
    ASSERT_TRUE(Quorv::Game_Control->Playing);
    const float at = Quorv::Player_Control->Current_Position;

    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Unfocused, true);
    Step(20);  // a look at the overlay first, as after a level
    EXPECT_TRUE(pause_->Is_Paused());
    Step(40);
    EXPECT_FALSE(pause_->Is_Paused());
    Step(5);
    EXPECT_GT(Quorv::Player_Control->Current_Position, at);
}

TEST_F(Pause_Run, ALevelThatBeginsWhileTheAppIsAwayIsPausedAsItStarts) {
    Step(5);  // the home screen, whose automatic play is on its way
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Hidden, true);
    EXPECT_FALSE(pause_->Is_Paused());
    EXPECT_FALSE(world_->Time().Paused);
    for (int i = 0; i < 600 && !Quorv::Game_Control->Playing; ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing);
    Step(1);
    Expect_Stopped(true);
    const float at = Quorv::Player_Control->Current_Position;
    engine::App_Events::Of(*world_).Set_Away(engine::App_Away::Hidden, false);
    Step(120);
    EXPECT_EQ(Quorv::Player_Control->Current_Position, at);
}
