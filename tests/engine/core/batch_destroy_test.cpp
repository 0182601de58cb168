// Many objects going in one frame: what survives keeps its order, its draw entries and its
// routines, and nothing left behind points at what went.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "tests/test_support.h"

namespace {

struct Waiter : engine::Component {
    engine::Routine Forever() {
        for (;;) co_await engine::Wait_Frame();
    }
    void Start() override { Start_Routine(Forever()); }
};

// Ends a sibling routine when its own frame is destroyed.
struct Stops_On_Exit {
    engine::World* world;
    engine::Routine_Handle* sibling;
    ~Stops_On_Exit() { world->Stop_Routine(*sibling); }
};

// Stops all its owner's routines, its own among them, when its frame is destroyed.
struct Stops_Owner_On_Exit {
    engine::Component* owner;
    ~Stops_Owner_On_Exit() { owner->Stop_All_Routines(); }
};

struct Owner : engine::Component {
    engine::Routine_Handle sibling;
    engine::Routine Forever() {
        for (;;) co_await engine::Wait_Frame();
    }
    engine::Routine Guarded() {
        Stops_On_Exit guard{&World(), &sibling};
        for (;;) co_await engine::Wait_Frame();
    }
    engine::Routine Guarded_All() {
        Stops_Owner_On_Exit guard{this};
        for (;;) co_await engine::Wait_Frame();
    }
    engine::Routine Stops_All() {
        co_await engine::Wait_Frame();
        Stop_All_Routines();
        co_await engine::Wait_Frame();
        ADD_FAILURE() << "a routine that stopped its owner's routines ran past its wait";
    }
};

std::vector<engine::Mesh_Renderer*> Sorted(std::vector<engine::Mesh_Renderer*> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(Batch_Destroy, SurvivorsKeepTheirOrderDrawEntriesAndRoutines) {
    engine::World w(test::Test_Options());
    w.Add_System<engine::Render_Scene>();
    engine::Object& level = w.Create_Object("Level");
    std::vector<engine::Object*> children;
    for (int i = 0; i < 12; ++i) {
        engine::Object& o = w.Create_Object("C" + std::to_string(i), &level);
        o.Add_Component<engine::Mesh_Renderer>();
        o.Add_Component<Waiter>();
        children.push_back(&o);
    }
    w.Step(1.0f / 60);
    ASSERT_EQ(w.Routine_Count(), 12u);

    std::vector<engine::Transform*> kept;
    std::vector<engine::Mesh_Renderer*> kept_meshes;
    for (int i = 0; i < 12; ++i) {
        engine::Object& o = *children[static_cast<size_t>(i)];
        if (i % 3 == 0) {
            w.Destroy(o);
        } else if (i % 3 == 1) {
            // The component alone, asked twice.
            w.Destroy(*o.Get_Component<Waiter>());
            w.Destroy(*o.Get_Component<Waiter>());
            kept.push_back(&o.Transform());
            kept_meshes.push_back(o.Get_Component<engine::Mesh_Renderer>());
        } else {
            kept.push_back(&o.Transform());
            kept_meshes.push_back(o.Get_Component<engine::Mesh_Renderer>());
        }
    }
    w.Step(1.0f / 60);
    EXPECT_EQ(level.Transform().Children(), kept);
    EXPECT_EQ(Sorted(engine::Render_Scene::Of(w).Meshes()), Sorted(kept_meshes));
    EXPECT_EQ(w.Routine_Count(), 4u);
    EXPECT_EQ(w.Object_Count(), 9u);

    // Asked for destruction, then swept away first by the unload of their scene.
    const engine::Operation unload = w.Unload_Scene(w.Main_Scene());
    w.Destroy(kept[0]->Owner());
    w.Destroy(level);
    w.Step(1.0f / 60);
    EXPECT_TRUE(unload->Done);
    EXPECT_EQ(w.Object_Count(), 0u);
    EXPECT_TRUE(engine::Render_Scene::Of(w).Meshes().empty());
    EXPECT_EQ(w.Routine_Count(), 0u);
}

TEST(Batch_Destroy, StoppingAnOwnersRoutinesLeavesOtherOwnersInReusedSlotsRunning) {
    engine::World w(test::Test_Options());
    auto& a = w.Create_Object("A").Add_Component<Owner>();
    auto& b = w.Create_Object("B").Add_Component<Owner>();
    // Interleaved, and through slots freed and taken again.
    std::vector<engine::Routine_Handle> of_a, of_b;
    for (int i = 0; i < 4; ++i) {
        of_a.push_back(a.Start_Routine(a.Forever()));
        of_b.push_back(b.Start_Routine(b.Forever()));
    }
    a.Stop_Routine(of_a[1]);
    b.Stop_Routine(of_b[0]);
    of_b[0] = b.Start_Routine(b.Forever());
    of_a[1] = a.Start_Routine(a.Forever());
    w.Step(1.0f / 60);
    ASSERT_EQ(w.Routine_Count(), 8u);

    a.Game_Object().Set_Active(false);
    for (const auto& h : of_a) EXPECT_FALSE(w.Routine_Running(h));
    for (const auto& h : of_b) EXPECT_TRUE(w.Routine_Running(h));
    a.Game_Object().Set_Active(true);

    // Stopped from inside one of them: it runs on to its wait, the others of its owner stop.
    b.Start_Routine(b.Stops_All());
    test::Step_Frames(w, 3);
    EXPECT_EQ(w.Routine_Count(), 0u);
    w.Destroy(b.Game_Object());
    w.Step(1.0f / 60);
    EXPECT_EQ(w.Object_Count(), 1u);

    // Ending one routine's frame ends a later sibling the stop has not reached yet.
    engine::World fresh(test::Test_Options());
    auto& c = fresh.Create_Object("C").Add_Component<Owner>();
    c.Start_Routine(c.Guarded());
    c.sibling = c.Start_Routine(c.Forever());
    c.Start_Routine(c.Forever());
    c.Stop_All_Routines();
    EXPECT_EQ(fresh.Routine_Count(), 0u);
    EXPECT_FALSE(fresh.Routine_Running(c.sibling));

    // And one whose end stops them all again, itself included, while it is being stopped.
    c.Start_Routine(c.Guarded_All());
    c.Start_Routine(c.Forever());
    c.Stop_All_Routines();
    EXPECT_EQ(fresh.Routine_Count(), 0u);
}
