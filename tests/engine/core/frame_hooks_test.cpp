// Which per-frame hooks a component type overrides, and the walks over only those types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace {

// Shared by every Hook_Trace component here. It outlives the frames that fill it, so a test clears
// it before the frames it compares.
std::vector<std::string> trace;

// Start is no per-frame hook, so overriding it leaves the mask at Hook_None.
struct None : engine::Component {
    void Start() override {}
};
struct Only_Update : engine::Component {
    void Update() override {}
};
struct Only_Late : engine::Component {
    void Late_Update() override {}
};
struct All_Three : engine::Component {
    void Update() override {}
    void Fixed_Update() override {}
    void Late_Update() override {}
};
// Overrides nothing itself; the mask must still find the Update it inherits.
struct Inherits_Update : Only_Update {};
struct Hides_Update : None {
    void Update(int) {}
};
class Private_Update : public engine::Component {
    void Update() override {}
};

// These checks run while compiling, so a wrong mask stops the build and not just a test.
static_assert(engine::Frame_Hooks_Of<engine::Component>() == engine::Hook_None);
static_assert(engine::Frame_Hooks_Of<None>() == engine::Hook_None);
static_assert(engine::Frame_Hooks_Of<Only_Update>() == engine::Hook_Update);
static_assert(engine::Frame_Hooks_Of<Only_Late>() == engine::Hook_Late_Update);
static_assert(engine::Frame_Hooks_Of<All_Three>() == engine::Hook_All);
static_assert(engine::Frame_Hooks_Of<Inherits_Update>() == engine::Hook_Update);
// Doubtful cases are walked: the overload hides the base's Update, and a private override
// cannot be named from outside.
static_assert(engine::Frame_Hooks_Of<Hides_Update>() & engine::Hook_Update);
// Tested with & and not ==: only the Update bit is demanded, whatever else the mask holds.
static_assert(engine::Frame_Hooks_Of<Private_Update>() & engine::Hook_Update);

// Each type traces the hooks it overrides, with its label.
struct Hook_Trace : engine::Component {
    std::string Label;
    // Acted on only by Trace_Update::Update; null means that hook just notes itself.
    engine::Component* Disable_On_Update = nullptr;
    void Note(const char* hook) { trace.push_back(Label + "." + hook); }
};
struct Trace_Late : Hook_Trace {
    void Late_Update() override { Note("Late"); }
};
struct Trace_Update : Hook_Trace {
    void Update() override {
        Note("Update");
        if (Disable_On_Update) Disable_On_Update->Set_Enabled(false);
    }
};
struct Trace_Fixed_Late : Hook_Trace {
    void Fixed_Update() override { Note("Fixed"); }
    void Late_Update() override { Note("Late"); }
};
struct Trace_Silent : Hook_Trace {};
// Order 5 puts Trace_Late behind Trace_Fixed_Late, which has no order given, although the test
// below adds the "late" object first.
ENGINE_REGISTER_COMPONENT_ORDER(Trace_Late, 5);
ENGINE_REGISTER_COMPONENT_ORDER(Trace_Update, -5);
ENGINE_REGISTER_COMPONENT(Trace_Fixed_Late);
ENGINE_REGISTER_COMPONENT(Trace_Silent);

// Label is set after Add_Component returns, so it is in place for the per-frame hooks but not for
// a hook that runs during the add.
template <class T>
T& Add(engine::World& world, const char* label) {
    T& c = world.Create_Object(label).Add_Component<T>();
    c.Label = label;
    return c;
}

TEST(Frame_Hooks, RegisteredTypesRecordTheHooksTheyOverride) {
    const engine::Component_Type* silent = engine::Component_Registry::Find("Trace_Silent");
    const engine::Component_Type* late = engine::Component_Registry::Find("Trace_Late");
    ASSERT_TRUE(silent && late);
    EXPECT_EQ(silent->Hooks, engine::Hook_None);
    EXPECT_EQ(late->Hooks, engine::Hook_Late_Update);
}

TEST(Frame_Hooks, EachHookRunsOverItsTypesInExecutionOrderAndSkipsWhatWentDark) {
    trace.clear();
    engine::World world;
    // The fixed step equals the frame length, so each Step below gives one Fixed line per enabled
    // component.
    world.Time().Fixed_Delta_Time = 1.0f / 60;
    Add<Trace_Late>(world, "late");
    Add<Trace_Fixed_Late>(world, "fixed_late_a");
    auto& update = Add<Trace_Update>(world, "update");
    Add<Trace_Silent>(world, "silent");
    auto& doomed = Add<Trace_Fixed_Late>(world, "fixed_late_b");
    world.Step(1.0f / 60);
    // The hooks run one after the other over all objects: every Fixed, then Update, then every
    // Late. Two components of one type keep the order they were added in.
    EXPECT_EQ(trace, (std::vector<std::string>{"fixed_late_a.Fixed", "fixed_late_b.Fixed", "update.Update",
                                               "fixed_late_a.Late", "fixed_late_b.Late", "late.Late"}));

    // Disabled by an earlier Update: its Late_Update is skipped in the same frame, and it is
    // walked again once enabled.
    trace.clear();
    update.Disable_On_Update = &doomed;
    world.Step(1.0f / 60);
    // Cleared before the component is enabled again, or the next Update would turn it off once
    // more.
    update.Disable_On_Update = nullptr;
    doomed.Set_Enabled(true);
    world.Step(1.0f / 60);
    // Two frames. In the first, fixed_late_b still has its Fixed line, since that hook ran before
    // the Update that disabled it, and lacks only its Late line.
    EXPECT_EQ(trace, (std::vector<std::string>{"fixed_late_a.Fixed", "fixed_late_b.Fixed", "update.Update",
                                               "fixed_late_a.Late", "late.Late", "fixed_late_a.Fixed",
                                               "fixed_late_b.Fixed", "update.Update", "fixed_late_a.Late",
                                               "fixed_late_b.Late", "late.Late"}));

    // Destroyed: gone from every walk.
    trace.clear();
    world.Destroy(doomed.Game_Object());
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    // Destroy waits for the end of the frame, so fixed_late_b still runs in the first of these two
    // frames (six lines) and is missing from the second (four).
    EXPECT_EQ(trace, (std::vector<std::string>{"fixed_late_a.Fixed", "fixed_late_b.Fixed", "update.Update",
                                               "fixed_late_a.Late", "fixed_late_b.Late", "late.Late",
                                               "fixed_late_a.Fixed", "update.Update", "fixed_late_a.Late",
                                               "late.Late"}));
}

}  // namespace
