/*
 * Checks what loading a scene leaves in the static Quorv registry, and when calls scheduled
 * through Quorv::MGC fire. The fixture clears the registry, loads the Bootstrap scene and then
 * adds a Caller, whose Hit notes the frame and physics step it ran in. Tests schedule Hit, step
 * the world by chosen times and read those notes. The registry is static and outlives each world,
 * so it has to be cleared between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "game/core/settings.h"
#include "tests/test_support.h"

namespace {

struct Registry_Probe : engine::Component {
    static inline bool saw_registry = false;
    // Awake stores what the registry held at that moment, which a check after the load could not
    // tell. The flag is static so that the test can read it without a pointer to the probe.
    void Awake() override { saw_registry = Quorv::MGC != nullptr && Quorv::Game_Control != nullptr; }
};

struct Caller : engine::Component {
    int calls = 0;
    // Both stay -1 until Hit runs, and a later call overwrites them.
    long long fired_frame = -1;
    long long fired_step = -1;
    void Hit() {
        ++calls;
        fired_frame = World().Time().Frame_Count;
        fired_step = World().Time().Physics_Step_Count;
    }
};

class Bootstrap : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        // A failed load ends SetUp here, and GoogleTest then skips the test body, so no test runs
        // with a null caller.
        ASSERT_TRUE(world.Load_Scene_Now("Bootstrap").Ok);
        caller = &world.Create_Object("Caller").Add_Component<Caller>();
    }
    void TearDown() override { Quorv::Clear(); }
    // Declared before the world, so it is built first and destroyed last.
    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    Caller* caller = nullptr;
};

}  // namespace

using Test_Registry_Probe = Registry_Probe;
ENGINE_REGISTER_COMPONENT(Test_Registry_Probe);

TEST_F(Bootstrap, FillsTheRegistryBeforeAnyOtherComponentIsCreated) {
    EXPECT_TRUE(Registry_Probe::saw_registry);
    EXPECT_EQ(Quorv::MGC, Quorv::Main_Game_Control);
    EXPECT_NE(Quorv::Game_Control, nullptr);
    EXPECT_NE(Quorv::Settings, nullptr);
    EXPECT_EQ(Quorv::Level_Control, nullptr);
    EXPECT_EQ(Quorv::Player_Control, nullptr);
}

TEST_F(Bootstrap, DelayedCallsFireOnALaterFrameOnScaledTime) {
    Quorv::MGC->Call_Delay(engine::Bind<&Caller::Hit>(caller), 0.0f);
    EXPECT_EQ(caller->calls, 0) << "never inside the call";
    world.Step(1.0f / 60);
    EXPECT_EQ(caller->calls, 1);

    world.Time().Time_Scale = 0.0f;
    Quorv::MGC->Call_Delay(engine::Bind<&Caller::Hit>(caller), 1.0f);
    test::Step_Frames(world, 120, 0.1f);
    EXPECT_EQ(caller->calls, 1) << "time scale 0 holds the call";

    world.Time().Time_Scale = 0.5f;
    // At half speed a 0.1 s step adds 0.05 s of game time: 19 steps make 0.95 s, and the twentieth
    // reaches the 1 s asked for.
    test::Step_Frames(world, 19, 0.1f);
    EXPECT_EQ(caller->calls, 1);
    world.Step(0.1f);
    EXPECT_EQ(caller->calls, 2) << "1 s of game time took 2 s of real time";
}

TEST_F(Bootstrap, DelayedCallsOutliveTheirCallersObjectButSkipDestroyedReceivers) {
    engine::Object& asker = world.Create_Object("Asker");
    auto& c = asker.Add_Component<Caller>();
    Quorv::MGC->Call_Delay(engine::Bind<&Caller::Hit>(&c), 0.5f);
    asker.Set_Active(false);  // the routine runs on the bootstrap, so it still fires
    test::Step_Frames(world, 40);
    EXPECT_EQ(c.calls, 1);

    Quorv::MGC->Call_Delay(engine::Bind<&Caller::Hit>(&c), 0.5f);
    // The receiver goes while its call is still pending. Nothing is expected of c afterwards,
    // because reading it would itself touch the destroyed component.
    world.Destroy(asker);
    test::Step_Frames(world, 40);  // the sanitizer build would catch a call into freed memory
}

TEST_F(Bootstrap, NextFrameCallsComeAfterTheNextPhysicsStep) {
    // A long frame (0.05 s) runs physics steps before its updates: the call fires within it.
    world.Step(0.05f);
    const long long steps = world.Time().Physics_Step_Count;
    Quorv::MGC->Call_Next_Frame(engine::Bind<&Caller::Hit>(caller));
    world.Step(0.05f);
    EXPECT_EQ(caller->calls, 1);
    // Exactly one more than before: the call ran after the first physics step that followed the
    // request, not after the later ones of the same frame.
    EXPECT_EQ(caller->fired_step, steps + 1);

    // Short frames (0.005 s) need four frames before the next physics step runs.
    const long long frame = world.Time().Frame_Count;
    Quorv::MGC->Call_Next_Frame(engine::Bind<&Caller::Hit>(caller));
    test::Step_Frames(world, 3, 0.005f);
    EXPECT_EQ(caller->calls, 1);
    test::Step_Frames(world, 2, 0.005f);
    EXPECT_EQ(caller->calls, 2);
    // A plain wait for the next frame would have fired at frame + 1, inside the three frames that
    // stayed silent.
    EXPECT_GT(caller->fired_frame, frame + 1);
}

// The main scene sets all twelve references, so every controller slot is filled at load.
TEST(Bootstrap_Main_Scene, FillsEveryControllerSlotAndLeavesTheLevelSlotsEmpty) {
    Quorv::Clear();
    test::Quiet_Log quiet;
    {
        // The inner block ends this world before the last Clear, which then drops the pointers it
        // left in the registry.
        test::Headless_World world;
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        const Main_Game_Control* mgc = Quorv::MGC;
        ASSERT_NE(mgc, nullptr);
        EXPECT_EQ(Quorv::Main_Game_Control, mgc);
        // The slots have different pointer types; as const void* they fit one table, and the name
        // tells which one was empty.
        const std::pair<const char*, const void*> slots[] = {
            {"UI_Control", Quorv::UI_Control},
            {"Input_Control", Quorv::Input_Control},
            {"Section_Control", Quorv::Section_Control},
            {"Game_Control", Quorv::Game_Control},
            {"Camera_Control", Quorv::Camera_Control},
            {"Audio_Control", Quorv::Audio_Control},
            {"Analytics_Control", Quorv::Analytics_Control},
            {"Monetization_Control", Quorv::Monetization_Control},
            {"Shop_Control", Quorv::Shop_Control},
            {"Achievement_Control", Quorv::Achievement_Control},
            {"Settings", Quorv::Settings},
            {"Game_Elements", Quorv::Game_Elements},
        };
        for (const auto& [name, slot] : slots) EXPECT_NE(slot, nullptr) << name;
        // Not being null does not prove that a slot holds the right object, so two are compared
        // with the references of the main control itself.
        EXPECT_EQ(Quorv::Game_Control, mgc->Game_Control);
        EXPECT_EQ(Quorv::Shop_Control, mgc->Shop_Control);
        EXPECT_EQ(Quorv::Level_Control, nullptr);
        EXPECT_EQ(Quorv::Player_Control, nullptr);
    }
    Quorv::Clear();
}
