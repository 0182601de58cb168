/*
 * Tests small UI widgets: hints that hide themselves, elements shown after a delay, and a button
 * that fires on touch-down. The delayed actions run on game time and are not cancelled by later
 * calls, so the tests let several of them overlap and check what is visible just before and just
 * after each is due. Frames of 0.0625 s add up exactly, which lets a check sit one frame before a
 * deadline. Creation order matters for the delayed show, since its component hides its element
 * when it is created.
 */
#include <gtest/gtest.h>

#include "game/ui/delay_show_element.h"
#include "game/ui/tap_button.h"
#include "game/ui/tap_tutorial_element.h"
#include "game/ui/touchable.h"
#include "game/ui/tutorial_elements.h"
#include "tests/game/ui/ui_test_world.h"

namespace {

class Widgets : public ::testing::Test {
  protected:
    test::UI_Test_World ui;
    // A reference into ui, so ui has to be declared, and thus built, before it.
    engine::World& world = ui.world;
};

}  // namespace

TEST_F(Widgets, AutoHidingHintsHideAfterTheirDelayAndALaterShowDoesNotCancelIt) {
    engine::Object& holder = ui.Element("Tutorial_Elements");
    auto& tutorial = holder.Add_Component<Tutorial_Elements>();
    tutorial.Swipe_Freely = &ui.Element("Swipe_Freely", &holder);
    engine::Object& tap_object = ui.Element("Tap", &holder);
    tutorial.Tap_Tutorial_Element = &tap_object.Add_Component<Tap_Tutorial_Element>();
    tutorial.Swipe_Freely->Set_Active(false);
    tap_object.Set_Active(false);

    // The two hints have separate delays, due at 3 s and 1 s from here.
    tutorial.Show_AutoHide_Swipe_Freely(3.0f);
    tutorial.Tap_Tutorial_Element->Show_AutoHide_Tap_Tutorial(1.0f);
    EXPECT_TRUE(tutorial.Swipe_Freely->Active_Self());
    EXPECT_TRUE(tap_object.Active_Self());

    ui.Run(1.0);
    EXPECT_FALSE(tap_object.Active_Self()) << "the tap hint hid itself, though its own object runs the hide";
    ui.Run(1.0);
    tutorial.Show_Swipe_Freely();  // a show meanwhile
    // 1 + 1 + 0.9375 = 2.9375 s, one frame before the swipe hint's hide is due. The next frame
    // reaches 3 s.
    ui.Run(0.9375);
    EXPECT_TRUE(tutorial.Swipe_Freely->Active_Self());
    ui.Run(0.0625);
    EXPECT_FALSE(tutorial.Swipe_Freely->Active_Self()) << "the pending hide still runs";
}

TEST_F(Widgets, ShowAndHideOfEachHint) {
    engine::Object& holder = ui.Element("Tutorial_Elements");
    auto& tutorial = holder.Add_Component<Tutorial_Elements>();
    tutorial.Drag_Drop = &ui.Element("Drag_Drop", &holder);
    tutorial.Show_Swipe_Freely();  // unset hints are skipped
    tutorial.Hide_Drag_Drop();
    EXPECT_FALSE(tutorial.Drag_Drop->Active_Self());
    tutorial.Show_Drag_Drop();
    EXPECT_TRUE(tutorial.Drag_Drop->Active_Self());
}

TEST_F(Widgets, DelayedShowsAreNeverCancelledEachShowsWhenItsDelayEnds) {
    engine::Object& button = ui.Element("Skip_Button");
    auto& late = button.Add_Component<Delay_Show_Element>();
    EXPECT_EQ(late.Element, &button) << "an empty element means its own object";
    EXPECT_FALSE(button.Active_Self()) << "hidden at creation";

    late.Show_Element(1.5f);
    ui.Run(0.5);
    // Called at 0.5 s, so this show is due at 2 s while the first stays due at 1.5 s.
    late.Show_Element(1.5f);  // hides again; the first show still comes at 1.5 s
    EXPECT_FALSE(button.Active_Self());
    ui.Run(1.0);
    EXPECT_TRUE(button.Active_Self());
    // Hidden by hand after the first show, so that the second one, half a second later at 2 s, has
    // a visible effect.
    button.Set_Active(false);
    ui.Run(0.5);
    EXPECT_TRUE(button.Active_Self()) << "the second pending show";
}

TEST_F(Widgets, ADelayedShowUnderAnInactivePanelActivatesTheElement) {
    engine::Object& panel = ui.Element("Panel");
    engine::Object& element = ui.Element("Element", &panel);
    auto& late = panel.Add_Component<Delay_Show_Element>();
    world.Time().Time_Scale = 0.5f;
    late.Element = &element;
    late.Show_Element(1.0f);
    // The panel carries the component that asked for the show. The delayed call must still run
    // with that object inactive.
    panel.Set_Active(false);
    // At half speed one second of game time takes two real seconds, so 1.9375 s is one frame
    // short.
    ui.Run(1.9375);
    EXPECT_FALSE(element.Active_Self()) << "slowed game time lengthens the delay";
    ui.Run(0.0625);
    EXPECT_TRUE(element.Active_Self());
    // The show sets only the element's own flag. It becomes visible when the panel above it is
    // active again.
    EXPECT_FALSE(element.Active_In_Hierarchy());
    panel.Set_Active(true);
    EXPECT_TRUE(element.Active_In_Hierarchy());
}

TEST(Widgets_Delay_Show, ADelayedShowOfAButtonInactiveSinceLoadingStaysShown) {
    // A skip button hidden in the scene: its component first wakes when the show activates it.
    for (const bool trigger_on_awake : {false, true}) {
        SCOPED_TRACE(trigger_on_awake);
        test::UI_Test_World ui;
        engine::Object& button = ui.Element("Skip_Button");
        // Made inactive before the component is added, which puts off its creation until the
        // delayed show activates the button.
        button.Set_Active(false);
        auto& late = button.Add_Component<Delay_Show_Element>();
        late.Trigger_On_Awake = trigger_on_awake;
        late.Show_Element(1.5f);
        ui.Run(1.5);
        EXPECT_TRUE(button.Active_Self());
        ui.Run(0.0625);
        EXPECT_TRUE(button.Active_Self()) << "its late creation does not hide it again";
        button.Set_Active(false);
        // Twice the 1.5 s delay, long enough for a show planned by the late creation to appear.
        ui.Run(3.0);
        EXPECT_FALSE(button.Active_Self()) << "and leaves no show of its own pending";
    }
}

TEST_F(Widgets, TriggerOnAwakeShowsOneAndAHalfSecondsAfterCreation) {
    // The flag is read at creation, so it has to be set inside the batch. Otherwise the component
    // would be created with the flag still off.
    world.Begin_Batch();
    engine::Object& button = ui.Element("Skip_Button");
    button.Add_Component<Delay_Show_Element>().Trigger_On_Awake = true;
    world.End_Batch();
    EXPECT_FALSE(button.Active_Self());
    ui.Run(1.4375);
    EXPECT_FALSE(button.Active_Self());
    ui.Run(0.0625);
    EXPECT_TRUE(button.Active_Self());
}

TEST_F(Widgets, TapButtonFiresOnTheTouchDownOnceEvenIfTheFingerSlidesOff) {
    struct Counter : engine::Component {
        int calls = 0;
        void Hit() { ++calls; }
    };
    engine::Object& area = ui.Element("Tap_Area");
    // Anchors measure y upward, while pointer positions measure it downward from the top. A press
    // at y 400 or 200 therefore hits the area and one at 1500 misses it.
    engine::Rect_Transform::Of(area).Anchor_Min = engine::vec2(0.0f, 0.5f);  // top half of the screen
    area.Add_Component<Touchable>();
    auto& tap = area.Add_Component<Tap_Button>();
    auto& a = area.Add_Component<Counter>();
    auto& b = area.Add_Component<Counter>();
    // Two listeners on separate counters, so the test can tell that one press calls both and each
    // just once.
    tap.Button_Event = {engine::Bind<&Counter::Hit>(&a), engine::Bind<&Counter::Hit>(&b)};

    engine::Push_Pointer_Down(world, {540, 400});
    world.Step(1.0f / 60);
    EXPECT_EQ(a.calls, 1) << "on the press, before any release";
    EXPECT_EQ(b.calls, 1);
    // The finger leaves the area before it lifts. Neither the move nor the release may add a call.
    engine::Push_Pointer_Move(world, {540, 1500});
    engine::Push_Pointer_Up(world, {540, 1500});
    world.Step(1.0f / 60);
    EXPECT_EQ(a.calls, 1);

    ui.Tap({540, 1500});  // below the area
    EXPECT_EQ(a.calls, 1);
    ui.Tap({540, 200});
    EXPECT_EQ(a.calls, 2);
}
