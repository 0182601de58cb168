// The settings popup on the real main scene, headless, by touch: opened from the home screen it
// holds the automatic play, its buttons change the settings and show them, and closing it lets
// the home screen press play a second later.
#include "game/ui/settings_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/services/preferences.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/audio_control.h"
#include "game/services/player_settings.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"
#include "tests/game/shop/shop_touch.h"
#include "tests/test_support.h"

namespace {

// Accepts null, and counts a component as shown only if its object and all the parents above it
// are active.
bool Shown(const engine::Component* c) {
    return c && c->Game_Object().Active_In_Hierarchy();
}

class Settings_Popup : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before loading, because the scene fills these pointers again; the home screen is
        // read from one of them right after the load.
        Quorv::Clear();
        world_ = std::make_unique<test::Headless_World>(test::Test_Options(RUNNER_SOURCE_ASSETS));
        const engine::Scene_Result r = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        home_ = Quorv::UI_Control->Home_Screen;
        engine::Object* popup = Find("Settings_UI/Settings_Screen");
        ASSERT_NE(popup, nullptr);
        popup_ = popup->Get_Component<Settings_Screen>();
        ASSERT_NE(popup_, nullptr);
        // A few frames let the loader finish. Without them the home screen might not be up yet and
        // the taps would have nothing to hit.
        test::Step_Frames(W(), 12);
        ASSERT_TRUE(Shown(home_)) << "the loader hands over to the home screen";
    }
    void TearDown() override {
        // The world goes first, so the Quorv pointers are still set while its objects are
        // destroyed. Clearing them afterwards leaves nothing pointing at freed components.
        world_.reset();
        Quorv::Clear();
    }
    engine::World& W() { return *world_; }
    engine::Object* Find(std::string_view path) { return W().Find_Path(W().Main_Scene(), path); }
    void Tap(std::string_view path) {
        engine::Object* o = Find(path);
        // A failed assertion here leaves only this helper, not the calling test, so the path is
        // printed to show which tap did not happen.
        ASSERT_NE(o, nullptr) << path;
        test::Tap(W(), *o);
    }
    void Tap_Row(std::string_view row, std::string_view button) {
        Tap("Settings_UI/Settings_Screen/Panel/" + std::string(row) + "/" + std::string(button));
    }

    test::Quiet_Log quiet_;
    std::unique_ptr<test::Headless_World> world_;
    Home_Screen* home_ = nullptr;
    Settings_Screen* popup_ = nullptr;
};

}  // namespace

TEST_F(Settings_Popup, OpenFromHomeItHoldsTheAutomaticPlayAndClosedPlayStartsASecondLater) {
    Tap("UI/Home_Screen/Settings_Button");
    ASSERT_TRUE(Shown(popup_));
    // The home screen would have pressed play a second after it showed; the popup holds it.
    test::Step_Frames(W(), 3 * 60);
    EXPECT_TRUE(Shown(home_));
    EXPECT_TRUE(Shown(popup_));
    EXPECT_FALSE(Quorv::Game_Control->Playing);
    EXPECT_TRUE(Quorv::Game_Control->Current_Scene_Name.empty()) << "no level loaded behind the popup";

    Tap("Settings_UI/Settings_Screen/Panel/Close_Button");
    EXPECT_FALSE(Shown(popup_));
    // The wait starts over when the popup closes. 55 frames stay just short of the 60 in a second,
    // and the 8 after them pass it, which leaves room for the frames the tap itself takes.
    test::Step_Frames(W(), 55);
    EXPECT_TRUE(Shown(home_)) << "still waiting for the press";
    test::Step_Frames(W(), 8);
    EXPECT_FALSE(Shown(home_)) << "pressed a second after the popup closed";
    // Gives the level about two seconds to load before its name is checked.
    test::Step_Frames(W(), 120);
    EXPECT_EQ(Quorv::Game_Control->Current_Scene_Name, "Level_1");
}

TEST_F(Settings_Popup, ItsButtonsChangeTheSettingsAtOnceAndShowThem) {
    Tap("UI/Home_Screen/Settings_Button");
    ASSERT_TRUE(Shown(popup_));
    const std::string panel = "Settings_UI/Settings_Screen/Panel/";
    auto text = [&](std::string_view path) {
        return std::string(Find(panel + std::string(path))->Get_Component<engine::UI_Text>()->Text());
    };
    auto fill = [&](std::string_view row) {
        return Find(panel + std::string(row) + "/Bar/Fill")->Get_Component<engine::UI_Image>()->Fill_Amount();
    };
    engine::Preferences& store = engine::Preferences::Of(W());
    engine::Audio_Output& audio = engine::Audio_Output::Of(W());
    // The same settings object the popup's buttons change, so reads through it show the state
    // after each tap.
    const Player_Settings& settings = *popup_->Player_Settings;
    EXPECT_EQ(text("Sfx_Volume/Value"), "100%");
    EXPECT_EQ(text("Vibration/Button/Label"), "ON");
    EXPECT_EQ(text("Frame_Rate/Button/Label"), "60 FPS");

    // Each tap takes off 10 points, so two go from 100 to 80. The value is stored as a whole
    // percentage but reaches the audio output as a fraction, 0.8.
    Tap_Row("Sfx_Volume", "Down_Button");
    Tap_Row("Sfx_Volume", "Down_Button");
    EXPECT_EQ(text("Sfx_Volume/Value"), "80%");
    EXPECT_FLOAT_EQ(fill("Sfx_Volume"), 0.8f);
    EXPECT_FLOAT_EQ(audio.Group_Volume(engine::Audio_Group::Effects), 0.8f);
    // The fallback of -1 is outside the range of volumes, so a key that was never written cannot
    // pass for a stored value.
    EXPECT_EQ(store.Get_Int(Player_Settings::Sfx_Volume_Key, -1), 80);

    Tap_Row("Music_Volume", "Up_Button");
    EXPECT_EQ(text("Music_Volume/Value"), "100%") << "already full";
    // Ten taps are enough to get from 100 to 0. The two extra ones check that the volume does not
    // go below zero.
    for (int i = 0; i < 12; ++i) Tap_Row("Music_Volume", "Down_Button");
    EXPECT_EQ(text("Music_Volume/Value"), "0%") << "stops at silent";
    EXPECT_EQ(fill("Music_Volume"), 0.0f);
    EXPECT_EQ(audio.Group_Volume(engine::Audio_Group::Music), 0.0f);
    // One step up from silence stores 10, which also shows that the extra taps were not counted
    // somewhere behind the displayed 0%.
    Tap_Row("Music_Volume", "Up_Button");
    EXPECT_EQ(store.Get_Int(Player_Settings::Music_Volume_Key, -1), 10);

    auto* haptics = W().Get_System<engine::Haptic_Recorder>();
    Tap_Row("Vibration", "Button");
    EXPECT_EQ(text("Vibration/Button/Label"), "OFF");
    EXPECT_FALSE(settings.Vibration());
    // Counted after the button was tapped, so anything that tap requested is left out of the
    // comparison.
    const std::size_t before = haptics->Total_Requests();
    Quorv::Audio_Control->Play_Haptic_Heavy();
    EXPECT_EQ(haptics->Total_Requests(), before) << "vibration off: no pattern plays";
    EXPECT_EQ(Find(panel + "Vibration/Button")->Get_Component<engine::UI_Image>()->Color, popup_->Off_Color);
    Tap_Row("Vibration", "Button");
    EXPECT_EQ(text("Vibration/Button/Label"), "ON");
    // Exactly one more than before: the request made while vibration was off added nothing, and
    // turning it on added one.
    EXPECT_EQ(haptics->Total_Requests(), before + 1) << "turned on, a tap says so";

    Tap_Row("Frame_Rate", "Button");
    EXPECT_EQ(text("Frame_Rate/Button/Label"), "30 FPS");
    // The tap has to reach both places: the world's clock, which applies the cap now, and the
    // stored preference, which keeps it.
    EXPECT_EQ(W().Time().Frame_Rate_Cap, 30);
    EXPECT_EQ(store.Get_Int(Player_Settings::Frame_Rate_Cap_Key, -1), 30);
    Tap_Row("Frame_Rate", "Button");
    EXPECT_EQ(W().Time().Frame_Rate_Cap, 60);

    // Reopened, it shows what the settings hold, whoever changed them.
    Tap("Settings_UI/Settings_Screen/Panel/Close_Button");
    // Changed through the settings while the popup is closed, so no button handler updates the
    // row. Only the refresh in Show can bring the 30% onto the screen.
    popup_->Player_Settings->Set_Sfx_Volume(30);
    popup_->Show();
    EXPECT_EQ(text("Sfx_Volume/Value"), "30%");
    EXPECT_FLOAT_EQ(fill("Sfx_Volume"), 0.3f);
}
