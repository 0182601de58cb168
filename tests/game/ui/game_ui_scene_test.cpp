// The "Game_UI" root of the main scene: the HUD, result panels, confetti and popups as the
// flow finds them, and a HUD that leaves the steering drags to the touch surface below it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/game_elements.h"
#include "game/core/quorv.h"
#include "game/ui/confetti_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// Stands in for whoever waits on a callback: the result panels' next step in one test, the buyer
// in another.
struct Next_Counter : engine::Component {
    int Calls = 0;
    void Next() { ++Calls; }
};

// Loads the real main scene for each test, so a broken reference or a renamed object in the scene
// data fails here. Objects are looked up by path, which makes the paths in these tests part of
// what is checked.
class Game_UI_Scene_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
        // Made up front: the UI system would otherwise add it during the systems' input pass.
        engine::Screen::Of(world);
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // scene that did not load.
        ASSERT_TRUE(r.Ok) << r.Error;
        scene = r.Handle;
    }
    // Loading the scene fills Quorv with pointers into this world, and they must not reach the
    // next test.
    void TearDown() override { Quorv::Clear(); }

    // Gives null both when the path leads nowhere and when the object lacks the component, so
    // callers assert the result before using it.
    template <class T>
    T* Find(std::string_view path) {
        engine::Object* o = world.Find_Path(scene, path);
        return o ? o->Get_Component<T>() : nullptr;
    }

    test::Headless_World world;
    engine::Scene_Handle scene;
};

TEST_F(Game_UI_Scene_Test, Every_Screen_Is_Wired_And_Starts_Hidden) {
    auto* canvas = Find<engine::UI_Canvas>("Game_UI");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Sort_Order, 20);
    // A portrait 9:16 layout; the screen bounds used further down are the same 1080 by 1920.
    EXPECT_EQ(canvas->Reference_Resolution, engine::vec2(1080.0f, 1920.0f));

    auto* hud = Find<Game_Screen>("Game_UI/Game_Screen");
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->Game_Object().Active_Self());
    // These are asserted rather than expected, because later lines and other tests dereference
    // them.
    for (engine::UI_Text* t : {hud->Coins_Indicator, hud->BlueBall_Indicator, hud->RedBall_Indicator})
        ASSERT_NE(t, nullptr);
    ASSERT_NE(hud->Progress_Bar, nullptr);
    ASSERT_NE(hud->Progress_Bar->Progress_Fill, nullptr);
    for (engine::Object* b : {hud->Rotate_Button, hud->Next_Button, hud->Tap_To_Start_Button}) {
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->Active_Self()) << b->Name();
    }

    auto* completed = Find<Level_Completed_Screen>("Game_UI/Level_Completed");
    ASSERT_NE(completed, nullptr);
    EXPECT_FALSE(completed->Game_Object().Active_Self());
    EXPECT_NE(completed->Gained_Text, nullptr);
    EXPECT_NE(completed->Multipler_Text, nullptr);
    auto* failed = Find<Level_Failed_Screen>("Game_UI/Level_Failed");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->Game_Object().Active_Self());

    auto* message = Find<Message_Popup>("Popup_UI/Message_Popup");
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->Game_Object().Active_Self());
    EXPECT_NE(message->Canvas_Group, nullptr);
    EXPECT_NE(message->Message_Text, nullptr);
    auto* offer = Find<Not_Enough_Coins_Popup>("Popup_UI/Not_Enough_Coins_Popup");
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->Game_Object().Active_Self());
    // The amount stored in the scene, before any Show_Offer or failed purchase replaces it.
    EXPECT_EQ(offer->Offer_Amount, 500);

    // The confetti is reached through Quorv, as game code reaches it, so this also checks that the
    // scene registered its Game_Elements.
    ASSERT_NE(Quorv::Game_Elements, nullptr);
    ASSERT_NE(Quorv::Game_Elements->Confetti_Control, nullptr);
    auto* effect = Quorv::Game_Elements->Confetti_Control->Confetti_Particles;
    ASSERT_NE(effect, nullptr);
    // Confetti must wait for Play_Confetti instead of bursting as soon as the scene loads.
    EXPECT_FALSE(effect->Play_On_Start);
}

TEST_F(Game_UI_Scene_Test, The_Result_Panels_Next_Buttons_Reach_Their_Screens) {
    auto* counter = &world.Create_Object("Counter").Add_Component<Next_Counter>();
    auto* completed = Find<Level_Completed_Screen>("Game_UI/Level_Completed");
    auto* failed = Find<Level_Failed_Screen>("Game_UI/Level_Failed");
    ASSERT_TRUE(completed && failed);
    // Both panels get the same callback, so the two clicks below must add up to exactly 2 calls.
    completed->Show(engine::Bind<&Next_Counter::Next>(counter));
    failed->Show(engine::Bind<&Next_Counter::Next>(counter));
    for (const char* path : {"Game_UI/Level_Completed/Next_Button", "Game_UI/Level_Failed/Next_Button"}) {
        auto* button = Find<engine::UI_Button>(path);
        ASSERT_NE(button, nullptr) << path;
        // Clicking the button component goes through the click handler wired in the scene, which
        // calling Next_Clicked directly would skip.
        button->Click();
    }
    EXPECT_EQ(counter->Calls, 2);
}

TEST_F(Game_UI_Scene_Test, The_Shown_HUD_Lets_Touches_Through_Except_On_Its_Buttons) {
    auto* hud = Find<Game_Screen>("Game_UI/Game_Screen");
    ASSERT_NE(hud, nullptr);
    // Past the loader's cover (it stops blocking touches as it starts to fade), then the HUD up.
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    auto* cover = Find<Loading_Screen>("UI/Loading_Screen");
    ASSERT_NE(cover, nullptr);
    // A cover that still took touches could answer the raycasts below in place of the HUD, and the
    // checks would pass for the wrong reason.
    ASSERT_FALSE(cover->Fade_Image()->Raycast_Target);
    hud->Show();
    hud->Progress_Bar->Show();
    world.Step(0.02f);

    std::vector<engine::UI_Graphic*> graphics;
    hud->Game_Object().Get_Components_In_Children(graphics, true);
    ASSERT_FALSE(graphics.empty());
    for (engine::UI_Graphic* g : graphics)
        if (g->Raycast_Target) {
            // A raycast target takes the touch from whatever lies below it, so a decorative image
            // or text left as one would block steering. Only graphics with a button on the same
            // object may be targets.
            EXPECT_NE(g->Get_Component<engine::UI_Button>(), nullptr) << g->Game_Object().Path();
        }

    // The middle of each counter and of the bar: nothing of the HUD answers there.
    auto& ui = engine::UI_System::Of(world);
    for (engine::Object* o : {&hud->Coins_Indicator->Game_Object(), &hud->RedBall_Indicator->Game_Object(),
                              &hud->Progress_Bar->Game_Object()}) {
        const engine::vec2 centre = engine::Rect_Transform::Of(*o).Screen_Rect().Center();
        engine::UI_Graphic* hit = ui.Raycast(centre);
        // No hit is fine, and so is a hit on something outside the HUD such as a surface below it;
        // only a graphic under the HUD's own transform fails.
        if (hit) {
            EXPECT_FALSE(hit->Game_Object().Transform().Is_Child_Of(hud->Transform())) << o->Path();
        }
    }

    // The tap-to-start button covers the screen while it is shown.
    hud->Show_Start_Button({});
    // The middle of a 1080 by 1920 screen, far from any corner button.
    engine::UI_Graphic* hit = ui.Raycast({540.0f, 960.0f});
    ASSERT_NE(hit, nullptr);
    // Compared by object, since the raycast returns a graphic while the HUD keeps the button as an
    // object.
    EXPECT_EQ(&hit->Game_Object(), hud->Tap_To_Start_Button) << hit->Game_Object().Path();
}

TEST_F(Game_UI_Scene_Test, The_Message_Popup_Fades_Its_Scene_Canvas_Group) {
    auto* message = Find<Message_Popup>("Popup_UI/Message_Popup");
    ASSERT_NE(message, nullptr);
    message->Show_Mesage("NOT ENOUGH COINS!");
    EXPECT_EQ(message->Message_Text->Text(), "NOT ENOUGH COINS!");
    // After 0.2 seconds the popup must be fully opaque.
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_EQ(message->State, 0);
    EXPECT_FLOAT_EQ(message->Canvas_Group->Alpha(), 1.0f);
    EXPECT_FALSE(message->Canvas_Group->Blocks_Raycasts);  // a note, never in the way of the shop
}

}  // namespace

namespace {

// The wallet reaches the HUD and both popups through the UI root, wired as the scene wires it.
TEST_F(Game_UI_Scene_Test, The_Wallet_Refreshes_The_HUD_And_Opens_The_Popups_Through_The_UI_Root) {
    // The UI root registers itself in Quorv during the scene load. Its references are compared
    // with the objects found by path, so a link to the wrong panel fails as well as a missing one.
    UI_Control* ui = Quorv::UI_Control;
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->Game_Screen, Find<Game_Screen>("Game_UI/Game_Screen"));
    EXPECT_EQ(ui->Level_Completed_Screen, Find<Level_Completed_Screen>("Game_UI/Level_Completed"));
    EXPECT_EQ(ui->Level_Failed_Screen, Find<Level_Failed_Screen>("Game_UI/Level_Failed"));
    EXPECT_EQ(ui->Message_Popup_Control, Find<Message_Popup>("Popup_UI/Message_Popup"));
    ASSERT_EQ(ui->Not_Enough_Coins_Popup_Control,
              Find<Not_Enough_Coins_Popup>("Popup_UI/Not_Enough_Coins_Popup"));
    ASSERT_TRUE(ui->Game_Screen && ui->Message_Popup_Control);
    Game_Control* game = Quorv::Game_Control;
    ASSERT_NE(game, nullptr);
    auto* buyer = &world.Create_Object("Buyer").Add_Component<Next_Counter>();

    game->Earn_Coins(37);
    game->Earn_BlueBall(4);
    game->Earn_RedBall(9);
    // Coins are compared with the wallet's own total, so the starting balance does not matter. The
    // ball texts are compared with fixed numbers, which holds because both counts start at zero.
    EXPECT_EQ(ui->Game_Screen->Coins_Indicator->Text(), std::to_string(game->Coins));
    EXPECT_EQ(ui->Game_Screen->BlueBall_Indicator->Text(), "4");
    EXPECT_EQ(ui->Game_Screen->RedBall_Indicator->Text(), "9");

    // One coin more than the wallet holds, with no callback: the purchase is refused and only a
    // message is shown.
    EXPECT_FALSE(game->Spend_Coins(game->Coins + 1));
    EXPECT_TRUE(ui->Message_Popup_Control->Game_Object().Active_Self());
    EXPECT_EQ(ui->Message_Popup_Control->Message_Text->Text(), "NOT ENOUGH COINS!");

    // With a callback the refusal opens the offer instead and keeps the callback for after an ad.
    EXPECT_FALSE(game->Spend_Coins(game->Coins + 120, engine::Bind<&Next_Counter::Next>(buyer)));
    EXPECT_TRUE(ui->Not_Enough_Coins_Popup_Control->Game_Object().Active_Self());
    // The offer carries the full price, not the shortfall: with 37 coins it would be 157, not 120.
    EXPECT_EQ(ui->Not_Enough_Coins_Popup_Control->Offer_Amount, game->Coins + 120);
    EXPECT_EQ(ui->Not_Enough_Coins_Popup_Control->Ad_Watch_Callback,
              engine::Bind<&Next_Counter::Next>(buyer));
}

}  // namespace

namespace {

// Strict comparisons mean that rects sharing just an edge do not overlap: spans 0 to 100 and 100
// to 200 fail the test 100 < 100.
bool Overlap(const engine::UI_Rect& a, const engine::UI_Rect& b) {
    return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}
// Edges count as inside, so a panel flush with the screen border passes. The bounds are fixed
// numbers and do not follow another screen size.
bool On_Screen(const engine::UI_Rect& r) {
    return r.Min.x >= 0.0f && r.Min.y >= 0.0f && r.Max.x <= 1080.0f && r.Max.y <= 1920.0f;
}
engine::UI_Rect Rect_Of(engine::Object& o) {
    return engine::Rect_Transform::Of(o).Screen_Rect();
}

// The counters late in a long run still read as numbers: inside their panels, clear of their
// icons, the panels apart and on a 9:16 screen.
TEST_F(Game_UI_Scene_Test, Big_Counters_Fit_Their_Panels_On_A_Portrait_Screen) {
    auto* hud = Find<Game_Screen>("Game_UI/Game_Screen");
    ASSERT_NE(hud, nullptr);
    // Text widths are measured with the font, so without one the fit check below would mean
    // nothing.
    ASSERT_NE(engine::UI_System::Of(world).Font(), nullptr);
    hud->Show();
    hud->Coins_Indicator->Set_Text("123456");
    hud->BlueBall_Indicator->Set_Text("9999");
    hud->RedBall_Indicator->Set_Text("9999");
    std::vector<engine::UI_Rect> panels;
    for (engine::UI_Text* t : {hud->Coins_Indicator, hud->BlueBall_Indicator, hud->RedBall_Indicator}) {
        SCOPED_TRACE(t->Game_Object().Path());
        // The panel is taken as the text's direct parent and the icon as a child of that panel
        // named Icon; regrouping them in the scene breaks this lookup.
        engine::Object& panel = t->Transform().Parent()->Owner();
        engine::Object* icon = world.Find_Path(scene, panel.Path() + "/Icon");
        ASSERT_NE(icon, nullptr);
        const engine::UI_Rect text = Rect_Of(t->Game_Object());
        // Preferred_Width is what the string needs and the rect is what the layout gives it, so a
        // longer number would spill out.
        EXPECT_LE(t->Preferred_Width(), text.Size().x);
        EXPECT_GE(text.Min.x, Rect_Of(*icon).Max.x);
        EXPECT_TRUE(On_Screen(Rect_Of(panel)));
        // Each panel is compared with those before it, which covers all three pairs without
        // testing a panel against itself.
        for (const engine::UI_Rect& other : panels) EXPECT_FALSE(Overlap(Rect_Of(panel), other));
        panels.push_back(Rect_Of(panel));
    }
}

TEST_F(Game_UI_Scene_Test, The_Offer_Close_Button_Is_On_Screen_And_Clear_Of_The_Title) {
    auto* offer = Find<Not_Enough_Coins_Popup>("Popup_UI/Not_Enough_Coins_Popup");
    ASSERT_NE(offer, nullptr);
    // The popup starts hidden, so it is opened before its rects are read.
    offer->Show_Offer(500);
    auto* title = Find<engine::UI_Text>("Popup_UI/Not_Enough_Coins_Popup/Panel/Title");
    engine::Object* close = world.Find_Path(scene, "Popup_UI/Not_Enough_Coins_Popup/Panel/Close_Button");
    ASSERT_TRUE(title && close);
    const engine::UI_Rect close_rect = Rect_Of(*close);
    EXPECT_TRUE(On_Screen(close_rect));
    EXPECT_GE(close_rect.Size().x, 120.0f);  // a thumb's width
    // Where the title's letters are drawn, centred in its rect.
    const engine::vec2 c = Rect_Of(title->Game_Object()).Center();
    // The title's rect can be wider than its letters, so the box is built from the text itself. A
    // title 400 wide at font size 60 gives a half size of 200 by 30 around the centre.
    const engine::vec2 half{title->Preferred_Width() / 2.0f, title->Font_Size / 2.0f};
    EXPECT_FALSE(Overlap(engine::UI_Rect{c - half, c + half}, close_rect));
}

}  // namespace
