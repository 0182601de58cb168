/*
 * Checks the memory pool behind Bullet's aligned allocator, first by allocating directly and then
 * by running physics scenes. The pool's counters are read through a free function and not reset
 * here, so the tests take a reading, do some work and compare with a second reading. The scenes
 * first run until the pool is warm, then require that further play takes no new chunks or large
 * allocations.
 */
#include "engine/physics/bullet_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::vec3;
using physics_test::Physics_Fixture;

TEST(Bullet_Pool, Blocks_Of_Every_Size_Keep_The_Alignment_Bullet_Asks_For) {
    // The sizes sit on both sides of 16 and 1024, with zero and a much larger block at the ends.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{17},
                                   std::size_t{48}, std::size_t{1024}, std::size_t{1025}, std::size_t{5000}})
        for (const int alignment : {1, 16, 32, 64}) {
            void* p = btAlignedAlloc(size, alignment);
            ASSERT_NE(p, nullptr);
            const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
            // At least 16 is expected even where the caller asks for an alignment of 1.
            EXPECT_EQ(at % static_cast<std::uintptr_t>(std::max(alignment, 16)), 0u)
                << size << " " << alignment;
            // Writes every byte asked for, so a block shorter than its size would be overrun here.
            std::memset(p, 0xab, size);
            btAlignedFree(p);
        }
}

TEST(Bullet_Pool, Blocks_Given_Back_Are_Handed_Out_Again_Without_Growing) {
    const auto take = [](std::vector<void*>& out) {
        for (int i = 0; i < 3000; ++i) out.push_back(btAlignedAlloc(200, 16));
    };
    std::vector<void*> blocks;
    blocks.reserve(3000);
    const std::size_t before = engine::Bullet_Pool_Stats().Chunks;
    take(blocks);
    // 3000 blocks of 200 bytes come to 600,000 bytes held at once, enough to make the pool take
    // new chunks.
    const std::size_t grown = engine::Bullet_Pool_Stats().Chunks;
    EXPECT_GT(grown, before) << "Bullet's blocks come from the pool";
    for (void* p : blocks) btAlignedFree(p);
    blocks.clear();
    take(blocks);
    EXPECT_EQ(engine::Bullet_Pool_Stats().Chunks, grown);
    for (void* p : blocks) btAlignedFree(p);
}

// Weightless trigger items along a track, pulled toward a runner that takes them on touch.
struct Item_Taker : engine::Component {
    void On_Trigger_Enter(engine::Collider& other) override {
        // The name check leaves the ground and the boxes alone.
        if (other.Game_Object().Name() == "Item") World().Destroy(other.Game_Object());
    }
};

using Bullet_Pool_World = Physics_Fixture;

TEST_F(Bullet_Pool_World, A_Run_Taking_Items_Grows_The_Pool_No_More_Once_Warm) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Object& ground = Make("Ground", vec3(0.0f, -0.5f, 0.0f));
    ground.Add_Component<engine::Box_Collider>().Size = vec3(20.0f, 1.0f, 400.0f);
    // Refs rather than pointers, because items are destroyed during the run; Get then gives null
    // and the loop passes over them.
    std::vector<engine::Ref<engine::Rigid_Body>> items;
    for (int i = 0; i < 300; ++i) {
        // Three lanes at x = -1, 0 and 1, with z running from 2 to 151.5 for the last item, so the
        // track reaches beyond where the runner stops.
        engine::Object& o = Make("Item", vec3(static_cast<float>(i % 3) - 1.0f, 0.5f, 2.0f + 0.5f * i));
        auto& b = o.Add_Component<engine::Rigid_Body>();
        b.Use_Gravity = false;
        o.Add_Component<engine::Sphere_Collider>().Is_Trigger = true;
        items.emplace_back(&b);
    }
    for (int i = 0; i < 10; ++i) {
        engine::Object& o = Make("Box", vec3(3.0f, 1.0f + i, 5.0f + 10.0f * i));
        o.Add_Component<engine::Rigid_Body>();
        o.Add_Component<engine::Box_Collider>();
    }
    engine::Rigid_Body& runner = Mover("Runner", vec3(0.0f, 0.5f, 0.0f));
    runner.Game_Object().Add_Component<Item_Taker>();

    float z = 0.0f;
    const auto run = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            z += 0.1f;
            runner.Transform().Set_Position(vec3(0.0f, 0.5f, z));
            for (auto& item : items)
                if (engine::Rigid_Body* b = item.Get()) {
                    const vec3 to = runner.Transform().Position() - b->Position();
                    // Only items within 2 units are pulled; the others are left untouched until
                    // the runner comes near.
                    if (glm::length(to) < 2.0f) b->Add_Impulse(glm::normalize(to) * 0.2f);
                }
            Frames(1);
        }
    };
    // 400 frames of 0.1 bring the runner to z = 40 as warm-up. The 600 measured frames take it on
    // to z = 100, through items it has not met before.
    run(400);
    const engine::Bullet_Pool_Statistics warm = engine::Bullet_Pool_Stats();
    const std::size_t left = Physics().Body_Count();
    run(600);
    // Without this the pool checks could pass on a run in which nothing was taken.
    EXPECT_LT(Physics().Body_Count(), left) << "items were taken while measured";
    EXPECT_EQ(engine::Bullet_Pool_Stats().Chunks, warm.Chunks);
    EXPECT_EQ(engine::Bullet_Pool_Stats().Large_Allocations, warm.Large_Allocations);
}

// A level whose bodies all stand still at first (a start screen) and then a runner sets off: the
// broadphase meets its first moving body only then, mid-game, and its search stacks must already
// be there.
TEST_F(Bullet_Pool_World, The_First_Body_To_Move_Late_Takes_Nothing_From_The_Heap) {
    engine::Object& ground = Make("Ground", vec3(0.0f, -0.5f, 0.0f));
    ground.Add_Component<engine::Box_Collider>().Size = vec3(20.0f, 1.0f, 100.0f);
    for (int i = 0; i < 20; ++i)
        Zone("Item", vec3(static_cast<float>(i % 2) - 0.5f, 0.5f, 2.0f + static_cast<float>(i)));
    engine::Rigid_Body& runner = Mover("Runner", vec3(0.0f, 0.5f, 0.0f));
    Frames(120);
    const std::size_t still = engine::Bullet_Pool_Stats().Large_Allocations;
    // At 0.2 a frame the runner ends at z = 24, past the last item at z = 21.
    for (int f = 1; f <= 120; ++f) {
        runner.Transform().Set_Position(vec3(0.0f, 0.5f, 0.2f * static_cast<float>(f)));
        Frames(1);
    }
    EXPECT_FALSE(Events.empty()) << "the runner met the items";
    EXPECT_EQ(engine::Bullet_Pool_Stats().Large_Allocations, still);
}

}  // namespace
