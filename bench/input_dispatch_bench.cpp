// One drag through the dispatcher, the joystick and a level listener, as every frame of
// steering does; reports heap allocations per event (expected 0).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/world.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/input/joystick_control.h"

namespace {

void BM_Drag_Dispatch(benchmark::State& state) {
    bench::Headless_World world;
    Quorv::Clear();
    engine::Object& o = world.Create_Object("Input_Control");
    world.Begin_Batch();
    o.Add_Component<Joystick_Control>();
    Input_Control& input = o.Add_Component<Input_Control>();
    Quorv::Input_Control = &input;
    world.End_Batch();
    // Static storage lets both listener lambdas use it without a capture.
    static float sink = 0.0f;
    input.Add_Drag_Listener(Input_Control::Listener::From([](engine::vec2 d) { sink += d.x; }));
    input.Joystick_Control->Add_Joystick_Listener(
        Joystick_Control::Listener::From([](engine::vec2 v) { sink += v.y; }));
    input.On_Pointer_Down({500, 500});

    float dir = 1.0f;
    // Read once the listeners are registered and the pointer is down, so setup allocations stay
    // out of the per-event figure.
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) {
        // The x deltas cancel in pairs, +7 then -7, so the drag never wanders off over a long run,
        // while y adds 3 on each event.
        input.On_Drag({7.0f * dir, 3.0f});
        dir = -dir;
    }
    state.counters["allocs_per_event"] = benchmark::Counter(bench::Allocations_Per_Iteration(state, before));
    benchmark::DoNotOptimize(sink);
    // Runs while world still exists, because Quorv::Input_Control points at a component created in
    // it.
    Quorv::Clear();
}
BENCHMARK(BM_Drag_Dispatch);

}  // namespace

BENCHMARK_MAIN();
