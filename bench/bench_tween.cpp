// Cost of the tween pass with many tweens running: time per tween per frame, and heap
// allocations per frame (none once the tweens are made).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"

namespace {

// A mix like a level's: swinging and spinning traps, bobbing pickups, punches and shakes
// restarted as they finish.
void Tween_Frame(benchmark::State& state) {
    // BENCHMARK_MAIN supplies main for this program, so each benchmark turns console logging off
    // itself.
    engine::Log::Set_Console(false);
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    world.Add_System<engine::Tween_Runner>();
    engine::Tweens tweens = engine::Tweens::Of(world);
    std::vector<engine::Object*> objects;
    for (int i = 0; i < count; ++i) {
        engine::Object& o = world.Create_Object("T");
        objects.push_back(&o);
        engine::Transform& t = o.Transform();
        // Splits the objects evenly over four kinds: a count of 1000 gives 250 of each.
        switch (i % 4) {
            case 0:
                tweens.Local_Rotate(t, engine::vec3(0, 0, -90), 1.0f)
                    .Set_Ease(engine::Ease::Linear)
                    .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Yoyo);
                break;
            case 1:
                // A loop of 0.01 s is shorter than the 1/60 s step, so each step crosses about 1.7
                // loops and the pass has to handle loop ends on every frame.
                tweens.Local_Rotate(t, engine::vec3(0, 2, 0), 0.01f)
                    .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Incremental);
                break;
            case 2:
                tweens.Move(t, engine::vec3(0, 1, 0), 0.7f)
                    .Set_Ease(engine::Ease::In_Out_Sine)
                    .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Yoyo);
                break;
            default:
                // Both tweens are inserted at time 0 and run side by side. At 0.25 s they last
                // about 15 steps before the sequence loops, so restarts keep happening while the
                // clock runs.
                tweens.Sequence()
                    .Insert(0, tweens.Punch_Scale(t, engine::vec3(0.5f), 0.25f, 10, 1.0f))
                    .Insert(0, tweens.Shake_Position(t, 0.5f, 0.25f))
                    .Set_Loops(engine::Endless_Loops);
                break;
        }
    }
    world.Step(1.0f / 60);  // everything started
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60);
    // Taken before the counters are filled in, because adding an entry to that map can itself
    // allocate.
    const std::size_t allocations = bench::Allocation_Count() - before;
    // Divides by objects: a sequence and the two tweens inside it count as one.
    state.counters["ns_per_tween_frame"] = bench::Time_Per_Item(state, count);
    // The max guards against dividing by zero, and its explicit type is needed because the two
    // arguments differ in type.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["running"] = static_cast<double>(tweens.Active_Count());
    // Tests the total and not the average, so a single allocation in thousands of frames still
    // turns the run into an error.
    if (allocations != 0) state.SkipWithError("the steady tween pass allocated");
}
BENCHMARK(Tween_Frame)->Arg(1000)->Arg(10000);

// Short tweens finishing and being made again every frame reuse their pool records.
void Tween_Churn(benchmark::State& state) {
    engine::Log::Set_Console(false);
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    world.Add_System<engine::Tween_Runner>();
    engine::Tweens tweens = engine::Tweens::Of(world);
    engine::Object& o = world.Create_Object("T");
    // All the tweens go on one transform, and each lasts 1/60 s, the length of one step.
    auto make = [&] {
        for (int i = 0; i < count; ++i)
            tweens.Punch_Scale(o.Transform(), engine::vec3(0.5f), 1.0f / 60, 10, 1.0f);
    };
    make();
    // Two steps cover twice the length of a tween, so the first batch can run out before counting
    // starts and leave its records for the loop to use again.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        make();
        world.Step(1.0f / 60);
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocation_Count() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Shows whether records are reused: without reuse the pool would gain count records per
    // iteration, while with it the size does not depend on how long the benchmark runs.
    state.counters["pool"] = static_cast<double>(tweens.Runner().Pool_Size());
}
BENCHMARK(Tween_Churn)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
