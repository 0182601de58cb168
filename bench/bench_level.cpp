// A shipped level as the player meets it: the real main scene and a level played by the QA bot
// through the whole flow (loader, home, game section, level loaded, playing), headless.
//   BM_Level_Frame/level:<n>/bot:<0|1|2>: one World frame at dt 1/60 a couple of seconds into the
//     run, with the bot steering (or, bot:0, switched off after the warm-up; bot:2, at skill 0.5,
//     whose late and straying thumb must not allocate either). Counters: time and heap
//     allocations per frame (Bullet's own included, goal 0), and the same Bullet bodies stepped bare (a plain
//     btDiscreteDynamicsWorld built from the level's colliders, bodies and joints at the same moment, the
//     same steps, the kinematic bodies replayed along the poses the game gave them, collected items taken out
//     when the game took them out): bare microseconds per frame and the ratio frame / bare.
//   BM_Level_Load/<level>: the level loaded straight into a World that holds the main scene,
//     per load: time, heap allocations and the level's object count.
// Levels are numbered from 1 as in their file names; main() picks the first level, the one with
// the most collectables and the one with the most objects, and prints every level's counts.
// --every_level measures both for every shipped level (scripts/perf-report.sh uses it).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bare_bullet.h"
#include "bench/headless_world.h"
#include "bench/level_run.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/level_control.h"

namespace {

using bench::Bare_Level;
using bench::Frame_Dt;
using bench::Level_Name;
using bench::Level_Run;
using bench::Options;
using bench::Temp_Dir;
using Clock = std::chrono::steady_clock;

constexpr int Warm_Up_Frames = 90;     // into the run, once playing
constexpr int Measured_Frames = 1200;  // 20 s of the run: well before any level's track ends
constexpr int Level_Count = 5;

// Bullet's blocks come from the engine's pool (engine/physics/bullet_pool.h), which takes its
// memory through operator new: the counter sees Bullet's allocations too.

// Set while a measured frame runs; a debugger breaks on allocations under it.
volatile bool Measuring = false;

bool Running(const engine::World& world) {
    const Level_Control* level = Quorv::Level_Control;
    return Quorv::Game_Control && Quorv::Game_Control->Playing && level &&
           level->Current_Section == e_Level_Section::Run_Section && world.Time().Time_Scale == 1.0f;
}

void BM_Level_Frame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool steering = state.range(1) != 0;
    Level_Run run(level, Warm_Up_Frames, true);
    if (!run.Ok()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::World& world = *run.world;
    // Without the bot the runner runs straight on: what the frame costs without the QA finger.
    if (!steering) run.bot->Set_Enabled(false);
    if (state.range(1) == 2) run.bot->Skill = 0.5f;
    // The final enemy's joints hold its posed bones from the start: the copy holds them too.
    run.joints->Set_Enabled(false);
    Bare_Level bare(world, run.joints);
    const size_t engine_volumes = engine::Physics_World::Of(world).Collider_Count();

    // Everything the bare replay needs, made before the frames so that they see no allocation
    // but their own.
    const size_t frames = static_cast<size_t>(state.max_iterations);
    const size_t per_frame = bare.Kinematic_Poses();
    std::vector<btTransform> poses(frames * per_frame);
    std::vector<char> stepped(frames);
    std::vector<int> gone;
    gone.reserve(bare.Volume_Count() + bare.Body_Count());
    std::vector<size_t> gone_until(frames);

    std::size_t allocations = 0;
    Clock::duration frame_time{};
    long long steps = 0;
    size_t frame = 0;
    for (auto _ : state) {
        bare.Read_Kinematic(poses.data() + frame * per_frame);
        const long long steps_before = world.Time().Physics_Step_Count;
        const std::size_t before = bench::Allocation_Count();
        const auto t0 = Clock::now();
        Measuring = true;
        world.Step(Frame_Dt);
        Measuring = false;
        const auto t1 = Clock::now();
        allocations += bench::Allocation_Count() - before;
        frame_time += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        stepped[frame] = world.Time().Physics_Step_Count != steps_before;
        steps += world.Time().Physics_Step_Count - steps_before;
        bare.Read_Gone(gone);
        gone_until[frame] = gone.size();
        ++frame;
    }
    const size_t asleep_at_end = bare.Game_Sleeping();
    if (!Running(world)) state.SkipWithError("the run left its running part while measured");

    // The same steps, bare: the game read its kinematic poses where the frame read them, and
    // what it took out during a frame is gone before the next one.
    const float fixed_dt = world.Time().Fixed_Delta_Time;
    size_t removed = 0;
    const std::size_t bare_before = bench::Allocation_Count();
    const auto b0 = Clock::now();
    for (size_t f = 0; f < frame; ++f) {
        if (!stepped[f]) continue;
        for (; f > 0 && removed < gone_until[f - 1]; ++removed) bare.Remove(gone[removed]);
        bare.Write_Kinematic(poses.data() + f * per_frame);
        bare.Step(fixed_dt);
    }
    const auto b1 = Clock::now();
    const std::size_t bare_allocations = bench::Allocation_Count() - bare_before;

    bench::Report_Per_Frame(state, frame, frame_time, b1 - b0, allocations, bare_allocations,
                            static_cast<std::size_t>(steps));
    state.counters["volumes"] = static_cast<double>(engine_volumes);
    state.counters["bare_volumes"] = static_cast<double>(bare.Volume_Count());
    state.counters["dynamic_bodies"] = static_cast<double>(bare.Dynamic_Count());
    state.counters["asleep_at_start"] = static_cast<double>(bare.Sleeping_Count());
    state.counters["asleep_at_end"] = static_cast<double>(asleep_at_end);
    state.counters["taken_out"] = static_cast<double>(gone.size());
    state.counters["joints"] = static_cast<double>(bare.Joint_Count());
    state.counters["load_frame_ms"] = run.load_frame_ms;
}

// ---------------------------------------------------------------- loading

void BM_Level_Load(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Quorv::Clear();
    Temp_Dir data("load");
    bench::Headless_World world(Options(data.Path()));
    if (const engine::Scene_Result main = world.Load_Scene_Now("Main"); !main.Ok) {
        state.SkipWithError(main.Error.c_str());
        return;
    }
    std::size_t allocations = 0;
    size_t objects = 0;
    for (auto _ : state) {
        const size_t objects_before = world.Object_Count();
        const std::size_t before = bench::Allocation_Count();
        const engine::Scene_Result r = world.Load_Scene_Now(Level_Name(level));
        state.PauseTiming();
        allocations += bench::Allocation_Count() - before;
        objects = world.Object_Count() - objects_before;
        if (!r.Ok) {
            state.SkipWithError(r.Error.c_str());
            break;
        }
        // Gone the way the game unloads a level, assets released, before the next load.
        world.Unload_Scene(r.Handle);
        world.Step(Frame_Dt);
        world.Step(Frame_Dt);
        world.Release_Unused_Assets();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["allocs_per_load"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    world.Shutdown();
    Quorv::Clear();
}

struct Level_Counts {
    size_t Objects = 0;
    size_t Collectables = 0;
};

Level_Counts Count(int level) {
    Quorv::Clear();
    Temp_Dir data("count");
    Level_Counts counts;
    {
        bench::Headless_World world(Options(data.Path()));
        if (world.Load_Scene_Now("Main").Ok) {
            const size_t before = world.Object_Count();
            const engine::Scene_Result r = world.Load_Scene_Now(Level_Name(level));
            if (r.Ok) {
                counts.Objects = world.Object_Count() - before;
                std::vector<Collectable*> items;
                for (const engine::Object* root : world.Root_Objects(r.Handle))
                    root->Get_Components_In_Children(items, true);
                counts.Collectables = items.size();
            }
        }
        world.Shutdown();
    }
    Quorv::Clear();
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::Set_Console(false);
    bool every_level = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--every_level") continue;
        every_level = true;
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    benchmark::Initialize(&argc, argv);

    int most_objects = 1, most_items = 1;
    Level_Counts best_objects, best_items;
    for (int level = 1; level <= Level_Count; ++level) {
        const Level_Counts c = Count(level);
        std::printf("%s: %zu objects, %zu collectables\n", Level_Name(level).c_str(), c.Objects,
                    c.Collectables);
        if (c.Objects > best_objects.Objects) best_objects = c, most_objects = level;
        if (c.Collectables > best_items.Collectables) best_items = c, most_items = level;
    }
    std::printf("most objects: %s; most collectables: %s\n", Level_Name(most_objects).c_str(),
                Level_Name(most_items).c_str());
    std::fflush(stdout);

    auto* frame = benchmark::RegisterBenchmark("BM_Level_Frame", BM_Level_Frame);
    frame->ArgNames({"level", "bot"});
    auto* load = benchmark::RegisterBenchmark("BM_Level_Load", BM_Level_Load);
    if (every_level) {
        for (int level = 1; level <= Level_Count; ++level) frame->Args({level, 1}), load->Arg(level);
    } else {
        frame->Args({1, 1});
        if (most_items != 1) frame->Args({most_items, 1});
        load->Arg(most_objects);
    }
    frame->Args({1, 0});
    frame->Args({1, 2});
    frame->Iterations(Measured_Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);
    load->Unit(benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
