/*
 * Drives the demo ads through a headless world and checks what the player sees and what the game
 * is told. A fixture plugs listeners into the ad slot, steps frames of fixed length and taps by
 * pixel; the overlay is found by its object path, and reports are read from a receiver as short
 * strings. A report is delivered at an input step after the event that caused it, so the tests
 * step on before they look.
 */
#include "engine/services/demo_ad_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "tests/test_support.h"

namespace {

constexpr float Dt = 1.0f / 60.0f;

struct Receiver : engine::Component {
    std::vector<std::string> Reports;  // "interstitial closed", "rewarded success", ...
    int Clicks = 0;
    void Interstitial(std::string_view s, std::string_view, int) {
        Reports.push_back("interstitial " + std::string(s));
    }
    void Rewarded(std::string_view s, std::string_view, int) {
        Reports.push_back("rewarded " + std::string(s));
    }
    void Clicked() { ++Clicks; }
};

engine::World_Options Demo_Options() {
    engine::World_Options o = test::Test_Options();
    o.Ads = engine::Ad_Mode::Demo;
    return o;
}

struct Demo_Ads : ::testing::Test {
    test::Quiet_Log quiet;
    test::Headless_World world{Demo_Options()};
    engine::Ad_Slot& slot = engine::Ad_Slot::Of(world);
    Receiver* receiver = nullptr;

    void SetUp() override {
        engine::Screen& s = engine::Screen::Of(world);
        s.Width = 1080;
        s.Height = 1920;
        receiver = &world.Create_Object("Receiver").Add_Component<Receiver>();
        slot.Set_Listeners(engine::Bind<&Receiver::Interstitial>(receiver),
                           engine::Bind<&Receiver::Rewarded>(receiver));
    }
    // Only for use while the slot holds the demo provider, as the cast gives null for anything
    // else.
    engine::Demo_Ad_Provider& Demo() { return *dynamic_cast<engine::Demo_Ad_Provider*>(slot.Provider()); }
    // Adding a half rounds to the nearest frame, where plain truncation could lose one to float
    // error: 2.5 gives 150 frames and Dt gives 1.
    void Seconds(float s) { test::Step_Frames(world, static_cast<int>(s / Dt + 0.5f), Dt); }
    // Press and release go in separate frames, so a tap also moves time on by two frames.
    void Tap(engine::vec2 pixel) {
        engine::Push_Pointer_Down(world, pixel);
        world.Step(Dt);
        engine::Push_Pointer_Up(world, pixel);
        world.Step(Dt);
    }
    // The close button's centre in screen pixels.
    engine::vec2 Close_Button() {
        engine::Object* close = world.Find_Path(world.Main_Scene(), "Demo_Ad/Panel/Close");
        EXPECT_NE(close, nullptr);
        if (!close) return {};
        const engine::UI_Rect r = close->Get_Component<engine::Rect_Transform>()->Screen_Rect();
        return (r.Min + r.Max) * 0.5f;
    }
    std::string Countdown() {
        engine::Object* o = world.Find_Path(world.Main_Scene(), "Demo_Ad/Panel/Countdown");
        return o ? o->Get_Component<engine::UI_Text>()->Text() : "";
    }
};

using Reports = std::vector<std::string>;

}  // namespace

TEST(Demo_Ads_Setting, Only_The_Demo_Setting_Plugs_In_A_Provider) {
    test::Headless_World plain{test::Test_Options()};
    EXPECT_EQ(engine::Ad_Slot::Of(plain).Provider(), nullptr);
    test::Headless_World demo{Demo_Options()};
    EXPECT_NE(dynamic_cast<engine::Demo_Ad_Provider*>(engine::Ad_Slot::Of(demo).Provider()), nullptr);
}

TEST_F(Demo_Ads, A_Rewarded_Video_Watched_To_The_End_Succeeds_Once_On_Real_Time) {
    // If the ad followed scaled time, its 5 seconds would last 50.
    world.Time().Time_Scale = 0.1f;  // slow motion must not stretch the video
    ASSERT_TRUE(slot.Show_Rewarded_Video("General"));
    EXPECT_TRUE(Demo().Showing());
    EXPECT_EQ(Countdown(), "5");
    Seconds(2.5f);
    // Half the video leaves 2.5 seconds, shown rounded up.
    EXPECT_EQ(Countdown(), "3");
    // 150 and 148 frames make 298, two short of the 300 in five seconds; the four frames stepped
    // after that pass the end and leave time for delivery.
    Seconds(2.5f - 2 * Dt);
    EXPECT_TRUE(Demo().Showing());
    EXPECT_EQ(receiver->Reports, Reports{});
    Seconds(4 * Dt);  // the end, then the report's delivery at the next input step
    EXPECT_FALSE(Demo().Showing());
    EXPECT_EQ(receiver->Reports, Reports{"rewarded success"});
    Seconds(6.0f);
    EXPECT_EQ(receiver->Reports, Reports{"rewarded success"});
}

TEST_F(Demo_Ads, A_Rewarded_Video_Closed_Early_Reports_No_Success_Then_Or_Later) {
    ASSERT_TRUE(slot.Show_Rewarded_Video("General"));
    Seconds(1.0f);
    Tap(Close_Button());
    Seconds(Dt);
    EXPECT_FALSE(Demo().Showing());
    EXPECT_EQ(receiver->Reports, Reports{"rewarded closed"});
    Seconds(6.0f);
    EXPECT_EQ(receiver->Reports, Reports{"rewarded closed"});
}

TEST_F(Demo_Ads, An_Interstitial_Reports_Its_Close_Or_Its_End) {
    ASSERT_TRUE(slot.Show_Interstitial("General"));
    EXPECT_EQ(
        world.Find_Path(world.Main_Scene(), "Demo_Ad/Panel/Title")->Get_Component<engine::UI_Text>()->Text(),
        "Ad");
    Tap(Close_Button());
    Seconds(Dt);
    EXPECT_EQ(receiver->Reports, Reports{"interstitial closed"});

    // The same overlay comes back for the next ad, and an ad left alone ends by itself.
    ASSERT_TRUE(slot.Show_Interstitial("General"));
    EXPECT_TRUE(Demo().Showing());
    EXPECT_EQ(Countdown(), "3");
    // 186 frames: 180 for the three seconds and a few over for the report.
    Seconds(3.1f);
    EXPECT_FALSE(Demo().Showing());
    EXPECT_EQ(receiver->Reports, (Reports{"interstitial closed", "interstitial completed"}));
}

TEST_F(Demo_Ads, A_Request_While_An_Ad_Is_Up_Is_Refused_And_Leaves_The_Ad_Alone) {
    ASSERT_TRUE(slot.Show_Rewarded_Video("General"));
    Seconds(1.0f);
    // The refusal is looked for in the reports, not in the return value.
    slot.Show_Interstitial("General");
    slot.Show_Rewarded_Video("General");
    Seconds(Dt);
    EXPECT_EQ(receiver->Reports, (Reports{"interstitial busy", "rewarded busy"}));
    EXPECT_TRUE(Demo().Showing());
    // This brings the total to 307 frames, past the 300 of the first video. Had a refused request
    // restarted it at frame 60, it would still be running.
    Seconds(4.1f);
    EXPECT_EQ(receiver->Reports, (Reports{"interstitial busy", "rewarded busy", "rewarded success"}));
}

TEST_F(Demo_Ads, The_Ad_Swallows_Every_Touch_Beneath_It) {
    // A full-screen button of an ordinary canvas, as the game's touch surface is.
    engine::Object& canvas = world.Create_Object("Game_UI");
    canvas.Add_Component<engine::UI_Canvas>().Sort_Order = 1000;
    engine::Object& under = world.Create_Object("Under", &canvas);
    engine::Rect_Transform::Of(under).Set_Stretch();
    under.Add_Component<engine::UI_Image>();
    under.Add_Component<engine::UI_Button>().On_Click = engine::Bind<&Receiver::Clicked>(receiver);
    // Shows first that the button does react at this spot, or the unchanged count later would
    // prove nothing.
    Tap({540, 960});
    ASSERT_EQ(receiver->Clicks, 1);

    ASSERT_TRUE(slot.Show_Rewarded_Video("General"));
    // The centre and two opposite corners of the 1080 by 1920 screen, to show that the ad covers
    // it whole.
    for (engine::vec2 p : {engine::vec2{540, 960}, engine::vec2{5, 5}, engine::vec2{1075, 1915}}) Tap(p);
    // A drag with press, move and release in frames of their own, which must not reach the button
    // either.
    engine::Push_Pointer_Down(world, {540, 1500});
    world.Step(Dt);
    engine::Push_Pointer_Move(world, {300, 1200});
    world.Step(Dt);
    engine::Push_Pointer_Up(world, {300, 1200});
    world.Step(Dt);
    EXPECT_EQ(receiver->Clicks, 1);
    EXPECT_TRUE(Demo().Showing());

    Tap(Close_Button());
    EXPECT_EQ(receiver->Clicks, 1);  // the close button's tap stays on the ad
    Tap({540, 960});
    EXPECT_EQ(receiver->Clicks, 2);
}

TEST_F(Demo_Ads, A_Replaced_Provider_Takes_Its_Overlay_With_It) {
    ASSERT_TRUE(slot.Show_Rewarded_Video("General"));
    Seconds(1.0f);
    slot.Set_Provider(nullptr);
    // Longer than the whole video, so a countdown still running would have reported by now. The
    // removal itself is not reported as a close either.
    Seconds(6.0f);
    EXPECT_EQ(world.Find_Path(world.Main_Scene(), "Demo_Ad"), nullptr);
    EXPECT_EQ(receiver->Reports, Reports{});
}
