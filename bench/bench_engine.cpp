// Listener passes and whole engine frames: time per callback / per object and heap
// allocations once warm (both must stay at zero).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/component_registry.h"
#include "engine/core/listener_list.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_scene.h"
#include "engine/services/analytics.h"
#include "engine/services/preferences.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_control.h"

namespace {

// Measures engine operations on freshly built worlds with Google Benchmark, which may call each
// benchmark function several times with different iteration counts, so each call sets up its own
// world. Those that count allocations share one shape: fill the world, run it warm, take the
// allocation counter, loop, then divide by iterations and items. The order matters, since anything
// allocated between the counter being taken and being read again is charged to the loop. Batch
// destruction, system lookup and camera picking report time alone.
struct Counter_System : engine::System {};

// One component serves both kinds of test: Hit is reached through a bound listener, Update through
// the world's own frame.
struct Counter : engine::Component {
    long long hits = 0;
    void Hit() { ++hits; }
    void Update() override { ++hits; }
};

void BM_Listener_Pass(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    engine::Listener_List<> list;
    std::vector<Counter*> receivers;
    for (int i = 0; i < n; ++i) {
        auto& c = world.Create_Object("R").Add_Component<Counter>();
        // The listener is bound to the component's address, so the world owning the component must
        // outlive the list; declaring the world first ensures that, as locals are destroyed in
        // reverse order.
        list.Add(engine::Bind<&Counter::Hit>(&c));
    }
    // An uncounted pass first, so whatever the list sets up on first use stays out of the figures.
    list.Pass();
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) list.Pass();
    // Read before state.counters is written: adding a key to that map allocates and would be
    // counted too.
    const double allocs = static_cast<double>(bench::Allocation_Count() - before);
    state.counters["ns_per_callback"] = bench::Time_Per_Item(state, n);
    // A fraction is kept, so 5 allocations over 1000 passes show as 0.005 rather than vanishing.
    state.counters["allocs_per_pass"] = allocs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Listener_Pass)->Arg(1)->Arg(10)->Arg(1000);

// The game's update pump while a level plays, through Game_Control's real lists.
void BM_Game_Control_Update_Pass(benchmark::State& state) {
    bench::Headless_World world;
    auto& gc = world.Create_Object("Game_Control").Add_Component<Game_Control>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& c = world.Create_Object("R").Add_Component<Counter>();
        gc.Add_Update_Listener(engine::Bind<&Counter::Hit>(&c));
    }
    gc.Play_Level();
    world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    // Update is called directly instead of through world.Step, so the rest of a frame,
    // Counter::Update included, is not in the time.
    for (auto _ : state) gc.Update();
    state.counters["allocs_per_pass"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["ns_per_callback"] = bench::Time_Per_Item(state, n);
}
BENCHMARK(BM_Game_Control_Update_Pass)->Arg(1)->Arg(10)->Arg(1000);

// range(0) effects that together want ten times the scene's particle cap: each frame's
// emissions make room by dropping the oldest. Time per frame, live particles, and allocations
// (must stay at zero: the ages' scratch is made with the scene).
void BM_Particles_At_The_Total_Cap(benchmark::State& state) {
    bench::Headless_World world;
    const int n = static_cast<int>(state.range(0));
    const float per_effect =
        10.0f * static_cast<float>(engine::Render_Scene::Max_Live_Particles) / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        auto& fx = world.Create_Object("Fx").Add_Component<engine::Particle_Effect>();
        fx.Lifetime = 10.0f;
        fx.Rate = per_effect;  // a second's worth fills its own storage
        fx.Max_Particles = static_cast<int>(per_effect);
    }
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["live_particles"] =
        static_cast<double>(engine::Render_Scene::Of(world).Live_Particle_Count());
}
BENCHMARK(BM_Particles_At_The_Total_Cap)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// A frame of range(0) objects, each with one C.
template <class C>
void Frame_Of(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.Create_Object("O").Add_Component<C>();
    // Three frames run uncounted, so that start-up work of the new components is over before the
    // counter is taken.
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["ns_per_object"] = bench::Time_Per_Item(state, n);
}

void BM_Engine_Frame(benchmark::State& state) {
    Frame_Of<Counter>(state);
}
BENCHMARK(BM_Engine_Frame)->Arg(1000)->Arg(10000);

// A component with no per-frame hook (most of a level: meshes, markers, colliders).
struct Bench_Idle : engine::Component {};
ENGINE_REGISTER_COMPONENT(Bench_Idle);

// Takes the same object counts as BM_Engine_Frame, so the gap between the two shows what an Update
// override costs per object.
void BM_Engine_Frame_Idle(benchmark::State& state) {
    Frame_Of<Bench_Idle>(state);
}
BENCHMARK(BM_Engine_Frame_Idle)->Arg(1000)->Arg(10000);

// A level's objects destroyed in one frame: each under one root that stays, with a mesh in
// the draw list and a routine waiting.
struct Bench_Waiter : engine::Component {
    // 1000 seconds is far beyond the single 1/60 s frame an object lives before it is destroyed,
    // so the routine is still suspended at that moment and has to be torn down with its owner.
    engine::Routine Wait_Long() { co_await engine::Wait_Seconds(1000.0); }
    void Start() override { Start_Routine(Wait_Long()); }
};
ENGINE_REGISTER_COMPONENT(Bench_Waiter);

void BM_Batch_Destroy(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    engine::Object& root = world.Create_Object("Level");
    std::vector<engine::Object*> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        // These pointers refer to objects destroyed in the previous iteration; clearing drops them
        // but keeps the reserved capacity.
        objects.clear();
        for (int i = 0; i < n; ++i) {
            engine::Object& o = world.Create_Object("O", &root);
            o.Add_Component<engine::Mesh_Renderer>();
            o.Add_Component<Bench_Waiter>();
            objects.push_back(&o);
        }
        // An untimed frame brings the batch to life, letting Start launch the routine, before the
        // destruction is timed.
        world.Step(1.0f / 60);
        state.ResumeTiming();
        for (engine::Object* o : objects) world.Destroy(*o);
        // The frame after the Destroy calls is timed as well, so work put off until then is
        // counted with work done at the call.
        world.Step(1.0f / 60);
    }
    state.counters["ns_per_object"] = bench::Time_Per_Item(state, n);
}
BENCHMARK(BM_Batch_Destroy)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Routines resumed every frame: frame waits, scaled and real waits, physics-step waits.
struct Ticker : engine::Component {
    long long ticks = 0;
    engine::Routine Every_Frame() {
        for (;;) {
            co_await engine::Wait_Frame();
            ++ticks;
        }
    }
    engine::Routine Every_Tick(double seconds, bool real) {
        for (;;) {
            if (real)
                co_await engine::Wait_Real_Seconds(seconds);
            else
                co_await engine::Wait_Seconds(seconds);
            ++ticks;
        }
    }
    engine::Routine Every_Physics_Step() {
        for (;;) {
            co_await engine::Wait_Physics_Step();
            ++ticks;
        }
    }
};

void BM_Routine_Resumes(benchmark::State& state) {
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& t = world.Create_Object("T").Add_Component<Ticker>();
        // Spreads the four waits evenly: 100 objects give 25 routines of each kind.
        switch (i % 4) {
            case 0:
                t.Start_Routine(t.Every_Frame());
                break;
            case 1:
                t.Start_Routine(t.Every_Tick(0.0, false));
                break;
            case 2:
                // 0.01 s is shorter than the 1/60 s frame (about 0.0167 s), so the wait fits
                // within one frame.
                t.Start_Routine(t.Every_Tick(0.01, true));
                break;
            default:
                t.Start_Routine(t.Every_Physics_Step());
                break;
        }
    }
    for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    // Divided by routines, not by resumes: physics-step waits follow the physics steps, whose
    // number per frame need not be one.
    state.counters["ns_per_routine"] = bench::Time_Per_Item(state, n);
}
BENCHMARK(BM_Routine_Resumes)->Arg(100)->Arg(1000);

// The real main scene with every standard system, headless, once the home screen is up.
void BM_Main_Scene_Frame(benchmark::State& state) {
    engine::World_Options o;
    o.Headless = true;
    engine::World world(o);
    engine::App_Options app;
    app.Headless = true;
    engine::Add_Standard_Systems(world, app);
    if (!world.Load_Scene_Now("Main").Ok) {
        state.SkipWithError("main scene did not load");
        return;
    }
    // 180 frames at 1/60 make 3 simulated seconds, which must cover everything up to the home
    // screen, or loading work would enter the measured frames.
    for (int i = 0; i < 180; ++i) world.Step(1.0f / 60);
    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) world.Step(1.0f / 60);
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    state.counters["objects"] = static_cast<double>(world.Object_Count());
}
BENCHMARK(BM_Main_Scene_Frame);

// Looking systems up in the standard set, the last added included (a frame makes about 16).
void BM_System_Lookup(benchmark::State& state) {
    bench::Headless_World world;
    for (auto _ : state) {
        // DoNotOptimize makes each result count as used, so the compiler cannot drop the lookup.
        benchmark::DoNotOptimize(world.Get_System<engine::Preferences>());
        benchmark::DoNotOptimize(world.Get_System<engine::Analytics>());
        benchmark::DoNotOptimize(world.Get_System<engine::Tween_Runner>());
        benchmark::DoNotOptimize(world.Get_System<engine::Screen>());
        benchmark::DoNotOptimize(world.Get_System<engine::UI_System>());
        benchmark::DoNotOptimize(world.Get_System<engine::Render_Scene>());
        benchmark::DoNotOptimize(world.Get_System<engine::UI_Draw_Source>());  // an interface
        benchmark::DoNotOptimize(world.Get_System<Counter_System>());          // never added
    }
    // The 8 must match the number of lookups in the loop body; change them together.
    state.counters["ns_per_lookup"] = bench::Time_Per_Item(state, 8);
}
BENCHMARK(BM_System_Lookup);

// Picking the main camera among a few in a scene of n objects.
void BM_Main_Camera(benchmark::State& state) {
    bench::Headless_World world;
    const int n = static_cast<int>(state.range(0));
    // Plain objects without a camera: comparing 100 with 10000 shows whether the pick slows as the
    // scene grows.
    for (int i = 0; i < n; ++i) world.Create_Object("O");
    // The depths come out as 0, 1, 0, so the middle camera alone has the greatest and the other
    // two tie.
    for (int i = 0; i < 3; ++i) world.Create_Object("Camera").Add_Component<engine::Camera>().Depth = i % 2;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Camera::Main(world));
}
BENCHMARK(BM_Main_Camera)->Arg(100)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
    // Turned off before anything runs, so engine log lines do not mix with the results table.
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
