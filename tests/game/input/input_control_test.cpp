/*
 * Feeds pointer events into a dispatcher by hand and checks what its listeners receive, first on
 * the bare dispatcher and then through a joystick that listens to it. Recorders append to one
 * event list shared by the fixture, so an expected list checks the kind, the value and the order
 * of calls at once. The dispatcher is found through a global registry, which has to be filled
 * before the creation step and emptied between tests. The joystick tests reuse the same fixture
 * and add the stick's own output to the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/input/joystick_control.h"
#include "game/input/screen_touch.h"
#include "tests/test_support.h"

namespace {
using engine::vec2;

struct Event {
    std::string Kind;
    vec2 Value;
    friend bool operator==(const Event&, const Event&) = default;
};
// Found by GoogleTest through the type's namespace, so a failed comparison prints entries such as
// up(115, 197) instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.Kind << "(" << e.Value.x << ", " << e.Value.y << ")";
}

class Input_Dispatch : public ::testing::Test {
  protected:
    void SetUp() override { Quorv::Clear(); }
    // TearDown runs before the fixture's members are destroyed, so the registry lets go of the
    // dispatcher while its world is still alive.
    void TearDown() override { Quorv::Clear(); }

    // The registry knows the dispatcher before its creation step, as the bootstrap arranges.
    Input_Control& Make_Input(bool with_joystick) {
        engine::Object& o = world.Create_Object("Input_Control");
        // The batch holds the creation steps back until End_Batch. Without it they would run
        // before the registry entry below is set.
        world.Begin_Batch();
        if (with_joystick) o.Add_Component<Joystick_Control>();
        Input_Control& input = o.Add_Component<Input_Control>();
        Quorv::Input_Control = &input;
        world.End_Batch();
        return input;
    }

    // The callback keeps raw pointers to the event list and to the kind text, so it must not be
    // called after the fixture is gone, and the text should be a literal.
    Input_Control::Listener Recorder(const char* kind) {
        auto* log = &events;
        return Input_Control::Listener::From([log, kind](vec2 v) { log->push_back({kind, v}); });
    }
    void Record_All(Input_Control& input) {
        input.Add_Pointer_Down_Listener(Recorder("down"));
        input.Add_Pointer_Up_Listener(Recorder("up"));
        input.Add_Drag_Listener(Recorder("drag"));
    }

    test::Headless_World world;
    std::vector<Event> events;
};

TEST_F(Input_Dispatch, DisableWhileHeldSendsOneUpAtTheTrackedPositionThenDropsEvents) {
    Input_Control& input = Make_Input(false);
    Record_All(input);

    input.On_Pointer_Down({100, 200});
    input.On_Drag({10, 0});
    input.On_Drag({5, -3});
    // Nothing but the drags tells where the finger is by now: 100 + 10 + 5 = 115 and 200 + 0 - 3 =
    // 197, which is the position the forced up has to carry.
    input.Disable_Input();
    EXPECT_EQ(events, (std::vector<Event>{
                          {"down", {100, 200}}, {"drag", {10, 0}}, {"drag", {5, -3}}, {"up", {115, 197}}}));
    EXPECT_FALSE(input.Pointer_Down);
    EXPECT_FALSE(input.Input_Enabled);

    // With input off, the three events are dropped and do not move the tracked position either.
    // The second disable finds nothing held, so it sends no second up.
    events.clear();
    input.On_Pointer_Down({1, 1});
    input.On_Drag({7, 7});
    input.On_Pointer_Up({2, 2});
    input.Disable_Input();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(input.Pointer_Position, vec2(115, 197));
    EXPECT_FALSE(input.Pointer_Down);

    input.Enable_Input();
    EXPECT_TRUE(events.empty());  // enabling sends nothing
    input.On_Pointer_Down({3, 4});
    EXPECT_EQ(events, (std::vector<Event>{{"down", {3, 4}}}));
    EXPECT_TRUE(input.Pointer_Down);
}

TEST_F(Input_Dispatch, DisableWithNothingHeldCallsNoListener) {
    Input_Control& input = Make_Input(false);
    Record_All(input);
    input.On_Pointer_Down({5, 5});
    input.On_Pointer_Up({6, 6});
    events.clear();
    input.Disable_Input();
    EXPECT_TRUE(events.empty());
}

TEST_F(Input_Dispatch, UpCarriesTheSurfacePositionAndSecondFingerReplacesTheTrack) {
    Input_Control& input = Make_Input(false);
    Record_All(input);
    input.On_Pointer_Down({10, 10});
    input.On_Drag({5, 0});
    input.On_Pointer_Down({300, 400});  // a second finger
    // The new down restarts the track, so the two drags give 300 + 1 + 2 = 303 and 400 + 1 + 2 =
    // 403. The up then reports its own (50, 60) and leaves the track where it was.
    input.On_Drag({1, 1});
    input.On_Drag({2, 2});
    EXPECT_EQ(input.Pointer_Position, vec2(303, 403));
    input.On_Pointer_Up({50, 60});
    EXPECT_EQ(events.back(), (Event{"up", {50, 60}}));
    EXPECT_EQ(input.Pointer_Position, vec2(303, 403));
    EXPECT_FALSE(input.Pointer_Down);

    // An up or drag without a forwarded down goes through as well.
    events.clear();
    input.On_Drag({1, 0});
    EXPECT_EQ(events, (std::vector<Event>{{"drag", {1, 0}}}));
    EXPECT_EQ(input.Pointer_Position, vec2(304, 403));
}

TEST_F(Input_Dispatch, DuplicatesAreKeptAndOneRemovalTakesOneAway) {
    Input_Control& input = Make_Input(false);
    // Kept in a variable because removal looks for an equal callback, and a freshly made recorder
    // does not compare equal to this one.
    const auto down = Recorder("down");
    input.Add_Pointer_Down_Listener(down);
    input.Add_Pointer_Down_Listener(down);
    input.On_Pointer_Down({1, 2});
    EXPECT_EQ(events.size(), 2u);

    input.Remove_Pointer_Down_Listener(down);
    input.Remove_Pointer_Down_Listener(Recorder("down"));  // never added: an unequal callback
    // Each kind of event has its own list: removing from the drag list must leave the down
    // listeners alone.
    input.Remove_Drag_Listener(down);
    events.clear();
    input.On_Pointer_Down({1, 2});
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Input_Dispatch, ListenerAddedDuringAWalkIsCalledInTheSameWalk) {
    Input_Control& input = Make_Input(false);
    // The lambda reaches everything through one pointer to this struct, which outlives the drag
    // because both are local to the test. Adds limits the adding to the first call, so a further
    // drag would not append another copy.
    struct Ctx {
        Input_Control* Input;
        Input_Control::Listener Late;
        int Adds = 0;
    } ctx{&input, Recorder("late")};
    auto* c = &ctx;
    input.Add_Drag_Listener(Input_Control::Listener::From([c](vec2) {
        if (c->Adds++ == 0) c->Input->Add_Drag_Listener(c->Late);
    }));
    input.On_Drag({4, 0});
    EXPECT_EQ(events, (std::vector<Event>{{"late", {4, 0}}}));
}

TEST_F(Input_Dispatch, UpListenerThatSwitchesInputOffIsCalledOncePerRelease) {
    Input_Control& input = Make_Input(false);
    struct Ctx {
        Input_Control* Input;
        int Calls = 0;
    } ctx{&input};
    auto* c = &ctx;
    // Disabling sends an up if a pointer is held. The held state therefore has to be cleared
    // before the listeners run, or this one would be called again from inside itself.
    input.Add_Pointer_Up_Listener(Input_Control::Listener::From([c](vec2) {
        ++c->Calls;
        c->Input->Disable_Input();
    }));

    input.On_Pointer_Down({1, 1});
    input.On_Pointer_Up({2, 2});  // from the surface
    EXPECT_EQ(ctx.Calls, 1);
    EXPECT_FALSE(input.Input_Enabled);
    EXPECT_FALSE(input.Pointer_Down);

    input.Enable_Input();
    input.On_Pointer_Down({1, 1});
    input.Disable_Input();  // the release that disabling sends
    EXPECT_EQ(ctx.Calls, 2);
    EXPECT_FALSE(input.Input_Enabled);
    EXPECT_FALSE(input.Pointer_Down);
}

TEST_F(Input_Dispatch, DispatcherWithoutJoystickStartsNormally) {
    Input_Control& input = Make_Input(false);
    EXPECT_EQ(input.Joystick_Control, nullptr);
    EXPECT_TRUE(input.Input_Enabled);
}

TEST_F(Input_Dispatch, TouchSurfaceForwardsToTheRegistryDispatcher) {
    engine::Screen::Of(world).Height = 1600;
    Screen_Touch& surface = world.Create_Object("Screen_Touch").Add_Component<Screen_Touch>();
    EXPECT_FLOAT_EQ(surface.Height(), 1600.0f);
    EXPECT_FLOAT_EQ(surface.Inv_Height(), 1.0f / 1600.0f);
    surface.On_Pointer_Down({1, 1});  // no dispatcher yet: dropped

    Input_Control& input = Make_Input(false);
    Record_All(input);
    // The surface existed before the dispatcher, so it must look the dispatcher up when an event
    // comes in and not once at its own creation.
    surface.On_Pointer_Down({20, 30});
    surface.On_Drag({-4, 2});
    surface.On_Pointer_Up({16, 33});
    EXPECT_EQ(events, (std::vector<Event>{{"down", {20, 30}}, {"drag", {-4, 2}}, {"up", {16, 33}}}));
}

// --- the joystick

class Input_Joystick : public Input_Dispatch {
  protected:
    // The base SetUp goes first because it clears the registry, which Make_Input then fills. The
    // fatal check stops before a null stick is used, and GoogleTest then skips the test body.
    void SetUp() override {
        Input_Dispatch::SetUp();
        input = &Make_Input(true);
        stick = input->Joystick_Control;
        ASSERT_NE(stick, nullptr);
        stick->Add_Joystick_Listener(Recorder("stick"));
    }
    // On_Drag takes a movement, not a place, so the target is turned into the difference from the
    // last place. Tests that call On_Drag directly leave this record behind.
    void Drag_To(vec2 target) {
        input->On_Drag(target - at);
        at = target;
    }
    void Down(vec2 p) {
        input->On_Pointer_Down(p);
        at = p;
    }
    // Hands over the events so far and leaves the list empty, so each check sees what came since
    // the one before.
    std::vector<Event> Take() { return std::exchange(events, {}); }

    Input_Control* input = nullptr;
    Joystick_Control* stick = nullptr;
    vec2 at{0, 0};
};

TEST_F(Input_Joystick, FollowsTheFingerWithDeadZoneFullRadiusAndDraggedCentre) {
    Down({500, 500});
    EXPECT_TRUE(Take().empty());  // a press alone sends nothing

    Drag_To({515, 500});  // inside the dead zone: zero, and zero was the last value sent
    EXPECT_EQ(stick->Vector(), vec2(0, 0));
    EXPECT_TRUE(Take().empty());

    // The value sent is the offset from the centre over the full radius: 50 of 100 px gives 0.5.
    // Vector() reports the same offset in pixels.
    Drag_To({550, 500});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0.5f, 0}}}));

    Drag_To({650, 500});  // past the full radius: the centre follows to (550, 500)
    EXPECT_EQ(stick->Vector(), vec2(100, 0));
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {1, 0}}}));

    // Measured from the moved centre: 630 - 550 = 80 px. From the first centre it would be 130 px
    // and still count as full.
    Drag_To({630, 500});
    EXPECT_EQ(stick->Vector(), vec2(80, 0));
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0.8f, 0}}}));

    input->On_Pointer_Up({630, 500});
    // A repeated up gives zero again, which equals the last value sent, so the listener hears it
    // once.
    input->On_Pointer_Up({630, 500});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0, 0}}}));
    EXPECT_EQ(stick->Vector(), vec2(0, 0));
}

TEST_F(Input_Joystick, ExactDeadZoneAndFullRadiusPassUnchanged) {
    Down({0, 0});
    // The limit itself counts as outside the dead zone: 20 px passes as 20 / 100 = 0.2, where 15
    // px gave zero.
    Drag_To({0, 20});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0, 0.2f}}}));
    Drag_To({0, 100});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0, 1}}}));
    Drag_To({0, 90});  // the centre did not move at exactly the full radius
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0, 0.9f}}}));
}

TEST_F(Input_Joystick, ChangesBelowTheThresholdSendNothing) {
    Down({0, 0});
    Drag_To({50, 0});
    Take();
    input->On_Drag({0.000005f, 0});  // about 4e-6 px after rounding
    EXPECT_TRUE(Take().empty());
    // The comparison is with the last value sent, not with the last drag, so movements too small
    // to report add up until they are.
    input->On_Drag({0.00002f, 0});  // now about 2.4e-5 px from the last value sent
    EXPECT_EQ(Take().size(), 1u);
}

TEST_F(Input_Joystick, HandlersStandAheadOfLaterListenersAndDisableReleasesIt) {
    // Starts at a value the stick would not report here, so a listener that was never called
    // cannot pass for one that saw zero.
    vec2 seen_in_up{-1, -1};
    struct Ctx {
        Joystick_Control* Stick;
        vec2* Seen;
    } ctx{stick, &seen_in_up};
    auto* c = &ctx;
    // Added after the joystick hooked its own handlers at creation, so it runs second. Ahead of
    // them it would still read (60, 0).
    input->Add_Pointer_Up_Listener(
        Input_Control::Listener::From([c](vec2) { *c->Seen = c->Stick->Vector(); }));

    Down({0, 0});
    Drag_To({60, 0});
    Take();
    input->Disable_Input();
    EXPECT_EQ(seen_in_up, vec2(0, 0));  // the joystick handled the up first
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0, 0}}}));

    Down({0, 0});
    Drag_To({60, 0});  // input is off: the joystick hears nothing
    EXPECT_TRUE(Take().empty());
}

TEST_F(Input_Joystick, ListenersAllowDuplicatesAndRemoveOneAtATime) {
    const auto extra = Recorder("extra");
    stick->Add_Joystick_Listener(extra);
    stick->Add_Joystick_Listener(extra);
    Down({0, 0});
    // Three calls in the order of adding: the fixture's recorder, then the same extra callback
    // twice.
    Drag_To({40, 0});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0.4f, 0}}, {"extra", {0.4f, 0}}, {"extra", {0.4f, 0}}}));
    stick->Remove_Joystick_Listener(extra);
    Drag_To({50, 0});
    EXPECT_EQ(Take(), (std::vector<Event>{{"stick", {0.5f, 0}}, {"extra", {0.5f, 0}}}));
}

}  // namespace
