// What `runner --watch` adds to a steady frame of a played level: the watch's step, which looks
// at the level's files every Poll_Seconds. A look with nothing changed must allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/alloc_counter.h"
#include "bench/level_run.h"
#include "engine/core/log.h"
#include "game/core/level_watch.h"

namespace {

// Each iteration is one look at the files: the clock is moved on by the interval, so every
// Update polls (a real frame polls one time in twelve at 60 frames a second).
void Level_Watch_Poll(benchmark::State& state) {
    engine::Log::Set_Console(false);
    bench::Level_Run run(1, 60);
    if (!run.Ok()) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::World& world = *run.world;
    Level_Watch& watch = world.Create_Object("Level_Watch").Add_Component<Level_Watch>();
    for (int i = 0; i < 30; ++i) world.Step(bench::Frame_Dt);  // follows the level, first looks
    if (watch.Watched_Files().empty()) {
        state.SkipWithError("the watch follows no file");
        return;
    }
    engine::Clock& clock = world.Time();
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        clock.Unscaled_Time += Level_Watch::Poll_Seconds;
        watch.Update();
    }
    const std::size_t allocations = bench::Allocation_Count() - before;
    state.counters["files"] = static_cast<double>(watch.Watched_Files().size());
    state.counters["allocs_per_poll"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (watch.Reloads() != 0) state.SkipWithError("a file changed under the benchmark");
    if (allocations != 0) state.SkipWithError("a look at unchanged files allocated");
}
BENCHMARK(Level_Watch_Poll);

}  // namespace

BENCHMARK_MAIN();
