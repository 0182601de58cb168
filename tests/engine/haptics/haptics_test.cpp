/*
 * Plays haptic patterns through a recorder added to a world as a system, then counts the pulses
 * that come out as the world is stepped. Play sounds a pattern's first pulse inside the call and
 * leaves the others pending; World::Step releases those as real time passes. A host that goes away
 * or a switch turned off drops what is pending, while a pause only holds it back.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/haptics/sdl_controller_haptics.h"

using engine::Haptic_Kind;

TEST(Haptics, Patterns_Play_Their_Pulses_On_Time_In_Real_Time) {
    struct Case {
        Haptic_Kind kind;
        // Pulses counted as soon as Play returns, before a single step; total is the count once
        // the pattern has run out.
        int at_once;
        int total;
    } cases[] = {{Haptic_Kind::Light_Impact, 1, 1},
                 {Haptic_Kind::Medium_Impact, 1, 1},
                 {Haptic_Kind::Heavy_Impact, 1, 1},
                 {Haptic_Kind::Success, 1, 2},
                 {Haptic_Kind::Failure, 1, 3}};
    for (const Case& c : cases) {
        engine::World world;
        auto& h = world.Add_System<engine::Haptic_Recorder>();
        world.Time().Time_Scale = 0.0f;  // patterns keep real time
        h.Play({.Kind = c.kind});
        EXPECT_EQ(h.Pulses_Played(), c.at_once) << Haptic_Kind_Name(c.kind);
        // Thirty steps of 0.01 s make 0.3 s, long enough for Failure's three pulses, the most in
        // the table.
        for (int i = 0; i < 30; ++i) world.Step(0.01f);
        EXPECT_EQ(h.Pulses_Played(), c.total) << Haptic_Kind_Name(c.kind);
        EXPECT_EQ(h.Count(c.kind), 1);
        EXPECT_EQ(h.Pending_Pulses(), 0u);
    }
}

TEST(Haptics, Later_Pulses_End_With_Their_Host_And_Options_Are_Kept) {
    engine::World world;
    auto& h = world.Add_System<engine::Haptic_Recorder>();
    engine::Object& host = world.Create_Object("Host");
    auto& c = host.Add_Component<engine::Component>();
    h.Play({.Kind = Haptic_Kind::Failure, .Host = &c, .Controller_Id = 2});
    // At 0.15 s the second Failure pulse is out and the third still pending, so switching the host
    // off catches the pattern midway.
    world.Step(0.15f);
    EXPECT_EQ(h.Pulses_Played(), 2);
    host.Set_Active(false);
    world.Step(0.2f);
    EXPECT_EQ(h.Pulses_Played(), 2) << "the host was switched off";
    EXPECT_EQ(h.Pending_Pulses(), 0u);

    h.Play({.Kind = Haptic_Kind::Success, .Rumble_Controllers = false});
    // The request adds no pulse but is still recorded, which is why two requests are expected
    // below.
    EXPECT_EQ(h.Pulses_Played(), 2) << "no rumble asked for";
    const auto r = h.Requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Host, &c);
    EXPECT_EQ(r[0].Controller_Id, 2);
    EXPECT_TRUE(r[0].Rumble_Controllers);
    EXPECT_FALSE(r[0].Fallback_Vibration);
    EXPECT_FALSE(r[1].Rumble_Controllers);
}

TEST(Haptics, A_Destroyed_Host_Drops_Its_Pulses) {
    engine::World world;
    auto& h = world.Add_System<engine::Haptic_Recorder>();
    engine::Object& host = world.Create_Object("Host");
    h.Play({.Kind = Haptic_Kind::Success, .Host = &host.Add_Component<engine::Component>()});
    world.Destroy(host);
    world.Step(0.02f);
    world.Step(0.2f);
    EXPECT_EQ(h.Pulses_Played(), 1);
}

TEST(Haptics, Without_A_Device_A_Request_Does_Nothing) {
    engine::World world;
    engine::Haptics& none = world.Add_System<engine::Haptics>();
    EXPECT_EQ(&engine::Haptics::Of(world), &none);
    none.Play({.Kind = Haptic_Kind::Heavy_Impact});

    engine::Sdl_Controller_Haptics sdl;  // no controller is attached on a test machine
    sdl.Play({.Kind = Haptic_Kind::Failure});
    // This device was not added to the world as a system, so its End_Frame is called by hand.
    // Getting through the calls without a crash is the whole check.
    for (int i = 0; i < 5; ++i) sdl.End_Frame(world);
    SUCCEED();
}

TEST(Haptics, Switched_Off_Nothing_Plays_And_The_Rest_Of_A_Pattern_Is_Dropped) {
    engine::World world;
    auto& h = world.Add_System<engine::Haptic_Recorder>();
    h.Play({.Kind = Haptic_Kind::Failure});
    EXPECT_EQ(h.Pulses_Played(), 1);
    h.Set_Enabled(false);
    EXPECT_FALSE(h.Enabled());
    h.Play({.Kind = Haptic_Kind::Heavy_Impact});
    for (int i = 0; i < 30; ++i) world.Step(0.01f);
    EXPECT_EQ(h.Pulses_Played(), 1) << "the failure's later pulses were dropped with the switch";
    EXPECT_EQ(h.Requests().size(), 1u) << "a request made while off is not even recorded";

    h.Set_Enabled(true);
    // Heavy_Impact has one pulse, so the count goes from 1 to 2; any higher and the dropped
    // Failure pulses would have come back.
    h.Play({.Kind = Haptic_Kind::Heavy_Impact});
    EXPECT_EQ(h.Pulses_Played(), 2);
}

TEST(Haptics, A_Pattern_Waits_Out_A_Pause_Of_The_Game_And_Ends_After) {
    engine::World world;
    auto& h = world.Add_System<engine::Haptic_Recorder>();
    h.Play({.Kind = Haptic_Kind::Failure});  // one pulse now, two later
    world.Time().Paused = true;
    // Ten seconds pass, far more than the pattern needs. Unlike a Time_Scale of zero, Paused does
    // hold the pulses back.
    for (int i = 0; i < 100; ++i) world.Step(0.1f);
    EXPECT_EQ(h.Pulses_Played(), 1);
    EXPECT_EQ(h.Pending_Pulses(), 2u);
    world.Time().Paused = false;
    for (int i = 0; i < 30; ++i) world.Step(0.01f);
    EXPECT_EQ(h.Pulses_Played(), 3);
}
