/*
 * Checks that an event hub calls payload and plain listeners separately and keeps enumerations
 * apart even where their numbers match. The listener appends a string per call, so its list shows
 * which handlers ran, in what order and with what values.
 */
#include <gtest/gtest.h>

#include "game/util/event_target.h"
#include "tests/test_support.h"

namespace {
enum class Shop_Events { Opened, Closed };
enum class Fight_Events { Started, Ended };  // same numbers as Shop_Events

struct Listener : engine::Component {
    std::vector<std::string> got;
    void With(const Event_Payload& p) { got.push_back("with:" + std::to_string(p.i1) + ":" + p.s1); }
    void Without() { got.push_back("without"); }
};
}  // namespace

TEST(Event_Target, PayloadAndPlainEventsAndEnumerationsStaySeparate) {
    engine::World w(test::Test_Options());
    auto& hub = w.Create_Object("Hub").Add_Component<Event_Target>();
    auto& l = w.Create_Object("L").Add_Component<Listener>();

    hub.Emit_Event(Shop_Events::Opened);
    // Emitting with nobody subscribed must not create an entry.
    EXPECT_FALSE(hub.Has_Entry_Without_Payload(Event_Target::Make_Key(Shop_Events::Opened)));

    hub.On_Event(Shop_Events::Opened, engine::Bind<&Listener::With>(&l));
    hub.On_Event(Shop_Events::Opened, engine::Bind<&Listener::Without>(&l));
    hub.Emit_Event(Shop_Events::Opened, Event_Payload(7));
    hub.Emit_Event(Shop_Events::Opened);
    // Started and Opened are both 0, so a key made from the number alone would add "with:1:x" and
    // a second "without" to the list.
    hub.Emit_Event(Fight_Events::Started, Event_Payload(1, "x"));
    hub.Emit_Event(Fight_Events::Started);
    EXPECT_EQ(l.got, (std::vector<std::string>{"with:7:", "without"}));

    hub.Off_Event(Shop_Events::Opened, engine::Bind<&Listener::With>(&l));
    // Removing a handler that was never subscribed has to be harmless.
    hub.Off_Event(Fight_Events::Ended, engine::Bind<&Listener::With>(&l));
    hub.Emit_Event(Shop_Events::Opened, Event_Payload(std::string("s")));
    EXPECT_EQ(l.got.size(), 2u);
    // The entry stays after its only payload handler is removed.
    EXPECT_TRUE(hub.Has_Entry_With_Payload(Event_Target::Make_Key(Shop_Events::Opened)));
}

TEST(Event_Payload, ThreeWaysToMakeOne) {
    EXPECT_EQ(Event_Payload(5).s1, "");
    EXPECT_EQ(Event_Payload(std::string("a")).i1, 0);
    const Event_Payload both(3, "b");
    EXPECT_EQ(both.i1, 3);
    EXPECT_EQ(both.s1, "b");
}
