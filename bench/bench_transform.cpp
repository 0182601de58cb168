// Transform reads and writes the way drawing and physics sync use them: time per object
// and heap allocations once warm (must stay at zero).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::vec3;

// 10 roots, 10 middles under each, 100 leaves under each middle: 10,000 leaves three deep.
struct Three_Deep {
    engine::World world;
    std::vector<engine::Transform*> roots;
    std::vector<engine::Transform*> leaves;
    Three_Deep() {
        for (int r = 0; r < 10; ++r) {
            engine::Object& root = world.Create_Object("Root");
            root.Transform().Set_Local_Euler_Angles({0, 10.0f * r, 0});
            root.Transform().Set_Local_Scale({1, 2, 1});
            roots.push_back(&root.Transform());
            for (int m = 0; m < 10; ++m) {
                engine::Object& mid = world.Create_Object("Mid", &root);
                mid.Transform().Set_Local_Position({1.0f * m, 0, 0});
                mid.Transform().Set_Local_Euler_Angles({5.0f * m, 0, 0});
                for (int l = 0; l < 100; ++l) {
                    engine::Object& leaf = world.Create_Object("Leaf", &mid);
                    leaf.Transform().Set_Local_Position({0, 0.1f * l, 0});
                    leaves.push_back(&leaf.Transform());
                }
            }
        }
    }
};

// Range 0: nothing moves between frames. Range 1: every root moves once a frame, as the
// track scrolling under the runner does, so every leaf's world matrix changes.
void BM_Transform_World_Matrix_Reads(benchmark::State& state) {
    Three_Deep scene;
    const bool roots_move = state.range(0) != 0;
    float t = 0.0f;
    const auto frame = [&] {
        if (roots_move) {
            t += 0.01f;
            for (engine::Transform* r : scene.roots) r->Set_Local_Position({0, 0, t});
        }
        glm::mat4 sum(0.0f);
        for (const engine::Transform* leaf : scene.leaves) sum += leaf->World_From_Local();
        benchmark::DoNotOptimize(sum);
    };
    frame();
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["ns_per_object"] = bench::Time_Per_Item(state, static_cast<double>(scene.leaves.size()));
}
BENCHMARK(BM_Transform_World_Matrix_Reads)->Arg(0)->Arg(1);

// A child placed in world space over and over under a rotated, non-uniformly scaled parent
// that itself sits under a turned root; range 1 also reads the position back each time.
void BM_Transform_Set_Position_Loop(benchmark::State& state) {
    engine::World world;
    engine::Object& root = world.Create_Object("Root");
    root.Transform().Set_Local_Euler_Angles({0, 30, 0});
    engine::Object& parent = world.Create_Object("Parent", &root);
    parent.Transform().Set_Local_Position({1, 2, 3});
    parent.Transform().Set_Local_Euler_Angles({20, 45, 10});
    parent.Transform().Set_Local_Scale({2, 0.5f, 3});
    engine::Transform& child = world.Create_Object("Child", &parent).Transform();
    const bool read_back = state.range(0) != 0;
    constexpr int per_pass = 1000;
    vec3 sum(0.0f);
    const auto pass = [&] {
        for (int i = 0; i < per_pass; ++i) {
            child.Set_Position({0.01f * i, 1, -2});
            if (read_back) sum += child.Position();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(child);
    };
    pass();
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) pass();
    state.counters["allocs_per_pass"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["ns_per_set"] = bench::Time_Per_Item(state, per_pass);
}
BENCHMARK(BM_Transform_Set_Position_Loop)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
