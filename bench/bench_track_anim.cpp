// The runner's per-frame use of the track and the character animators: a sample of a long
// track, and a frame of animators playing the shipped clips. Heap allocations once warm must
// stay at zero.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"

namespace {

using engine::vec3;

// A winding track of n control points, 10 units apart.
std::vector<vec3> Winding(int n) {
    std::vector<vec3> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({8.0f * std::sin(0.7f * static_cast<float>(i)), 0.0f, 10.0f * static_cast<float>(i)});
    return pts;
}

// Range: control points. Time per sample at distances spread over the track.
void BM_Spline_Sample(benchmark::State& state) {
    engine::World world;
    auto& path = world.Create_Object("Track").Add_Component<engine::Spline_Path>();
    const std::vector<vec3> pts = Winding(static_cast<int>(state.range(0)));
    path.Set_Points(pts);
    const float length = path.Length();
    float d = 0.0f;
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        d = std::fmod(d + 7.3f, length);
        benchmark::DoNotOptimize(path.Sample(d));
    }
    state.counters["allocs_per_sample"] = bench::Allocations_Per_Iteration(state, before);
}
BENCHMARK(BM_Spline_Sample)->Arg(10)->Arg(1000);

// Laying the road of a 1 km track, done once at level load.
void BM_Road_Mesh_Build(benchmark::State& state) {
    engine::World world;
    engine::Object& o = world.Create_Object("Track");
    auto& path = o.Add_Component<engine::Spline_Path>();
    const std::vector<vec3> pts = Winding(101);
    path.Set_Points(pts);
    engine::Spline_Mesh_Tiling tiling;
    for (auto _ : state) benchmark::DoNotOptimize(tiling.Build_Meshes(path));
}
BENCHMARK(BM_Road_Mesh_Build)->Unit(benchmark::kMillisecond);

// Range: animators, each on a six-part humanoid running "Run" from the shipped file.
void BM_Animator_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    engine::World_Options o;
    o.Assets_Root = RUNNER_SOURCE_ASSETS;
    engine::World world(o);
    const int count = static_cast<int>(state.range(0));
    world.Begin_Batch();
    for (int i = 0; i < count; ++i) {
        engine::Object& model = world.Create_Object("Model");
        for (const char* name : {"Body", "Head", "Arm_L", "Arm_R", "Leg_L", "Leg_R"})
            world.Create_Object(name, &model);
        auto& a = model.Add_Component<engine::Animator>();
        a.Controller = "animations/Runner.json";
        a.Default_State = "Run";
    }
    world.End_Batch();
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["per_animator"] = bench::Time_Per_Item(state, count);
}
BENCHMARK(BM_Animator_Frame)->Arg(1)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
