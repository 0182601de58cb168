/*
 * Steps a World frame by frame and checks when lifecycle hooks run: creation, Start, activation
 * changes, deferred destruction, and additive loads and unloads that finish in a later Step. The
 * probes write a line per hook into one shared trace. Take_Trace empties it while handing the
 * lines over, so each comparison sees only what happened since the last take, and tests that read
 * the trace clear it first. The last test needs no trace and checks bound callbacks whose receiver
 * goes away.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/engine/core/probes.h"
#include "tests/test_support.h"

using test::Trace;

namespace {

std::vector<std::string> Take_Trace() {
    // Swapping with an empty vector moves the lines out and leaves the shared trace empty in one
    // step.
    std::vector<std::string> t;
    t.swap(Trace());
    return t;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, SceneLoadRunsCreationByExecutionOrderThenStartBeforeFirstUpdate) {
    Trace().clear();
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Lifecycle").Ok);
    // The early type's creation comes first even though it is listed later; the inactive
    // object's component is not created yet.
    EXPECT_EQ(Take_Trace(), (Lines{"B_early.Awake", "B_early.On_Enable", "A.Awake", "A.On_Enable", "B.Awake",
                                   "B.On_Enable"}));
    w.Step(1.0f / 60);
    EXPECT_EQ(Take_Trace(), (Lines{"B_early.Start", "A.Start", "B.Start"}));

    // Find_Path reaches inactive objects too, which Hidden still is at this point.
    engine::Object* hidden = w.Find_Path(w.Main_Scene(), "B/Hidden");
    ASSERT_NE(hidden, nullptr);
    hidden->Set_Active(true);
    EXPECT_EQ(Take_Trace(), (Lines{"Hidden.Awake", "Hidden.On_Enable"}));
    w.Step(1.0f / 60);
    EXPECT_EQ(Take_Trace(), (Lines{"Hidden.Start"}));

    // Deactivating a parent disables its subtree; reactivating enables without a second creation.
    w.Find_Root(w.Main_Scene(), "B")->Set_Active(false);
    // A toggle does not go by execution order: B comes before B_early here, the reverse of the
    // scene load above.
    EXPECT_EQ(Take_Trace(), (Lines{"B.On_Disable", "B_early.On_Disable", "Hidden.On_Disable"}));
    w.Find_Root(w.Main_Scene(), "B")->Set_Active(true);
    EXPECT_EQ(Take_Trace(), (Lines{"B.On_Enable", "B_early.On_Enable", "Hidden.On_Enable"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Trace().clear();
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Lifecycle").Ok);
    w.Step(1.0f / 60);
    Take_Trace();
    engine::Object* a = w.Find_Root(w.Main_Scene(), "A");
    auto* probe = a->Get_Component<test::Probe>();
    // Makes an update leave a line, so that the frame of the request shows whether the object
    // still ran.
    probe->Trace_Updates = true;
    w.Destroy(*a);
    EXPECT_TRUE(Trace().empty());
    EXPECT_NE(w.Find_Root(w.Main_Scene(), "A"), nullptr);
    w.Step(1.0f / 60);
    // Still updated in the frame of the request, then disabled and destroyed at its end.
    const Lines t = Take_Trace();
    // At least one update line must stand before the two teardown lines checked next.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[t.size() - 2], "A.On_Disable");
    EXPECT_EQ(t.back(), "A.On_Destroy");
    EXPECT_EQ(w.Find_Root(w.Main_Scene(), "A"), nullptr);
}

TEST(Lifecycle, AdditiveLoadCompletesOnALaterFrameAndRaisesTheEventWithItsHandle) {
    Trace().clear();
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Fields").Ok);
    Take_Trace();

    struct Listener : engine::Component {
        std::vector<engine::Scene_Handle> seen;
        void On_Loaded(engine::Scene_Handle h) { seen.push_back(h); }
    };
    auto& l = w.Create_Object("Listener").Add_Component<Listener>();
    w.Add_Scene_Loaded_Listener(engine::Bind<&Listener::On_Loaded>(&l));

    engine::Scene_Handle first, second;
    engine::Operation op1 = w.Load_Scene_Additive("Lifecycle", &first);
    engine::Operation op2 = w.Load_Scene_Additive("Lifecycle", &second);
    // Asking for a load only queues it: no hook runs and the operation stays open until the next
    // Step.
    EXPECT_FALSE(op1->Done);
    EXPECT_TRUE(Trace().empty());
    w.Step(1.0f / 60);
    EXPECT_TRUE(op1->Done && op1->Succeeded && op2->Succeeded);
    // One Step finishes both loads, and the listener hears of them in the order they were asked
    // for, with the same handles the out parameters received.
    EXPECT_EQ(l.seen, (std::vector<engine::Scene_Handle>{first, second}));
    // Two loads of one name are two instances.
    EXPECT_NE(first, second);
    EXPECT_NE(w.Find_Root(first, "A"), w.Find_Root(second, "A"));
    Take_Trace();

    engine::Operation unload = w.Unload_Scene(first);
    EXPECT_FALSE(unload->Done);
    // The scene stays whole and searchable until the Step that carries out the unload.
    EXPECT_NE(w.Find_Root(first, "A"), nullptr);
    w.Step(1.0f / 60);
    EXPECT_TRUE(unload->Done);
    EXPECT_FALSE(w.Scene_Is_Loaded(first));
    EXPECT_TRUE(w.Scene_Is_Loaded(second));
    const Lines t = Take_Trace();
    EXPECT_NE(std::find(t.begin(), t.end(), "A.On_Disable"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "A.On_Destroy"), t.end());
    // The inactive object's component was never created, so it is not destroyed either.
    EXPECT_EQ(std::find(t.begin(), t.end(), "Hidden.On_Destroy"), t.end());
}

TEST(Callbacks, EqualByReceiverAndMemberAndSkippedOnceTheReceiverIsDestroyed) {
    engine::World w(test::Test_Options());
    struct Receiver : engine::Component {
        int calls = 0;
        void Hit() { ++calls; }
        void Other() {}
    };
    auto& r1 = w.Create_Object("R1").Add_Component<Receiver>();
    auto& r2 = w.Create_Object("R2").Add_Component<Receiver>();
    EXPECT_EQ(engine::Bind<&Receiver::Hit>(&r1), engine::Bind<&Receiver::Hit>(&r1));
    EXPECT_NE(engine::Bind<&Receiver::Hit>(&r1), engine::Bind<&Receiver::Hit>(&r2));
    EXPECT_NE(engine::Bind<&Receiver::Hit>(&r1), engine::Bind<&Receiver::Other>(&r1));

    engine::Action cb = engine::Bind<&Receiver::Hit>(&r1);
    cb();
    EXPECT_EQ(r1.calls, 1);
    w.Destroy(r1.Game_Object());
    // Destroy is deferred, so the receiver is really gone only after this Step.
    w.Step(1.0f / 60);
    // The callback can tell that its receiver is gone without touching it, which is what makes the
    // call below do nothing.
    EXPECT_FALSE(cb.Receiver_Alive());
    cb();  // would touch freed memory if it were called; the sanitizer build watches
}
