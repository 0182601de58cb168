// Lifecycle hooks that change the hierarchy they are called from: activation flipped back
// inside a hook, and components, children and routines made while an object is destroyed.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/engine/core/probes.h"
#include "tests/test_support.h"

using test::Trace;

namespace {

using Lines = std::vector<std::string>;

Lines Take_Trace() {
    Lines t;
    t.swap(Trace());
    return t;
}

// Turns its own object back on from On_Disable, once.
struct Reactivator : test::Probe {
    bool armed = true;
    void On_Disable() override {
        Probe::On_Disable();
        if (std::exchange(armed, false)) Game_Object().Set_Active(true);
    }
};

// Turns its own object off from On_Enable, once.
struct Deactivator : test::Probe {
    bool armed = true;
    void On_Enable() override {
        Probe::On_Enable();
        if (std::exchange(armed, false)) Game_Object().Set_Active(false);
    }
};

struct Looper : engine::Component {
    engine::Routine Loop() {
        for (;;) co_await engine::Wait_Frame();
    }
};

// Does what a careless destroy hook might: adds a component and a child to its dying
// object, and starts a routine on a neighbour that is dying too.
struct Messy_Destroyer : engine::Component {
    Looper* neighbour = nullptr;
    void On_Disable() override { Game_Object().Add_Component<test::Probe>().Label = "added_in_disable"; }
    void On_Destroy() override {
        Game_Object().Add_Component<test::Probe>().Label = "added_in_destroy";
        engine::Object& late = World().Create_Object("Late", &Game_Object());
        late.Add_Component<test::Probe>().Label = "late_child";
        if (neighbour) neighbour->Start_Routine(neighbour->Loop());
    }
};

}  // namespace

TEST(Lifecycle_Reentry, ActivationFlippedBackInsideAHookLeavesEveryComponentMatchingItsObject) {
    Trace().clear();
    engine::World w(test::Test_Options());

    // Deactivation undone from the first component's On_Disable.
    engine::Object& a = w.Create_Object("A");
    a.Add_Component<Reactivator>().Label = "r";
    auto& a_second = a.Add_Component<test::Probe>();
    a_second.Label = "a2";
    engine::Object& a_child = w.Create_Object("Child", &a);
    auto& a_child_probe = a_child.Add_Component<test::Probe>();
    a_child_probe.Label = "a_child";
    Take_Trace();
    a.Set_Active(false);
    EXPECT_TRUE(a.Active_In_Hierarchy());
    EXPECT_TRUE(a_second.Is_Live());
    EXPECT_TRUE(a_child_probe.Is_Live());
    EXPECT_EQ(Take_Trace(), (Lines{"r.On_Disable", "r.On_Enable"}));

    // Activation undone from the first component's On_Enable: the second is not created on
    // an inactive object, and is created once the object really is active.
    engine::Object& b = w.Create_Object("B");
    b.Set_Active(false);
    b.Add_Component<Deactivator>().Label = "d";
    auto& b_second = b.Add_Component<test::Probe>();
    b_second.Label = "b2";
    b.Set_Active(true);
    EXPECT_FALSE(b.Active_In_Hierarchy());
    EXPECT_FALSE(b_second.Is_Live());
    EXPECT_EQ(Take_Trace(), (Lines{"d.Awake", "d.On_Enable", "d.On_Disable"}));
    b.Set_Active(true);
    EXPECT_TRUE(b_second.Is_Live());
    EXPECT_EQ(Take_Trace(), (Lines{"d.On_Enable", "b2.Awake", "b2.On_Enable"}));
}

TEST(Lifecycle_Reentry, WhatADestroyHookMakesOnItsDyingObjectGoesWithIt) {
    Trace().clear();
    engine::World w(test::Test_Options());
    engine::Object& o = w.Create_Object("Dying");
    auto& messy = o.Add_Component<Messy_Destroyer>();
    messy.neighbour = &o.Add_Component<Looper>();
    w.Step(1.0f / 60);

    w.Destroy(o);
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    w.Step(1.0f / 60);
    // Components added to the dying object are never created; the late child lives and dies
    // like any child of a destroyed object (labelled only after its creation); the routine is
    // refused.
    EXPECT_EQ(Take_Trace(),
              (Lines{"probe.Awake", "probe.On_Enable", "late_child.On_Disable", "late_child.On_Destroy"}));
    EXPECT_TRUE(log.Contains("being destroyed"));
    EXPECT_EQ(w.Object_Count(), 0u);
    EXPECT_EQ(w.Routine_Count(), 0u);
    EXPECT_TRUE(w.Root_Objects(w.Main_Scene()).empty());
    // Later frames touch nothing of it (the sanitizer build watches).
    test::Step_Frames(w, 3);
}

TEST(Lifecycle_Reentry, UnloadingASceneRunsDestroyHooksThatMakeThingsSafely) {
    Trace().clear();
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Lifecycle").Ok);
    engine::Scene_Handle level;
    w.Load_Scene_Additive("Lifecycle", &level);
    w.Step(1.0f / 60);
    engine::Object* b = w.Find_Root(level, "B");
    ASSERT_NE(b, nullptr);
    b->Add_Component<Messy_Destroyer>();
    const size_t objects_before = w.Object_Count();
    test::Quiet_Log quiet;
    w.Unload_Scene(level);
    w.Step(1.0f / 60);
    EXPECT_FALSE(w.Scene_Is_Loaded(level));
    EXPECT_EQ(w.Object_Count(), objects_before - 3);  // A, B and B/Hidden; the late child went too
    test::Step_Frames(w, 2);
}
