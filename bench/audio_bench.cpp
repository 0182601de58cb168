// Sound and haptics in a steady frame: playing by name, pitch draws, haptic requests,
// the continuous haptic routine and the silent output's voices must not allocate; the
// mixer's cost per device buffer.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "game/services/audio_control.h"

namespace {

// Each name serves as both the object's name and the .wav file's stem, so a sound the loop plays
// by name needs its entry here.
const char* const Sounds[] = {"Collect_Blue", "Collect_Red",  "Gain_Coin",  "Evolve",  "Obstacle_Hit",
                              "Hadouken",     "Hadouken_Win", "Enemy_Push", "Success", "Fail",
                              "Menu_Click",   "Buy_Item",     "New_Item"};

void Audio_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    engine::World world;
    world.Add_System<engine::Audio_Recorder>(world.Options().Assets_Root);
    world.Add_System<engine::Haptic_Recorder>();
    world.Begin_Batch();
    engine::Object& root = world.Create_Object("Audio_Control");
    auto& control = root.Add_Component<Audio_Control>();
    for (const char* name : Sounds) {
        auto& s = world.Create_Object(name, &root).Add_Component<engine::Audio_Source>();
        s.Clip.Path = std::string("sounds/") + name + ".wav";
    }
    world.End_Batch();
    // Started before the warm-up, so the continuous routine is already under way when counting
    // begins.
    control.Play_Haptic_Continuous();
    // Ten uncounted frames take the first-use allocations, leaving the steady state to the loop.
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);

    std::size_t allocations = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        // Read afresh in each iteration, so setup and whatever the benchmark library allocates
        // between iterations stay out of the sum.
        const std::size_t before = bench::Allocation_Count();
        control.Play("Collect_Blue");
        control.Play("Gain_Coin", 0.1f);
        control.Stop_Play("Hadouken");
        control.Play_Menu_Click();
        control.Play_Haptic_Medium();
        control.Play_Haptic_Success();
        world.Step(1.0f / 60.0f);
        allocations += bench::Allocation_Count() - before;
        ++frames;
    }
    // A fraction shows occasional allocations: 3 over 2 frames reports 1.5. The fallback to 1
    // avoids dividing by zero.
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(Audio_Frame);

void Mix_Buffer(benchmark::State& state) {
    engine::Audio_Clip clip;
    clip.Sample_Rate = 22050;
    clip.Channels = 1;
    // One second of mono sound at a constant level; looping lets the voices outlast it.
    clip.Samples.assign(22050, 1000);
    engine::Mixer mixer;
    const int voices = static_cast<int>(state.range(0));
    // Pitches rise by 0.01 a voice, so 16 voices span 0.90 to 1.05.
    for (int i = 0; i < voices; ++i)
        mixer.Start(mixer.Acquire(), clip, {.Pitch = 0.9f + 0.01f * i, .Loop = true});
    std::vector<float> buffer(512 * 2);
    for (auto _ : state) {
        // The clear is inside the timed loop, so its cost counts too.
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        mixer.Mix(buffer, 2, 48000);
        benchmark::DoNotOptimize(buffer.data());
    }
    // Items are stereo frames, not floats: 48 million a second is 1000 times real time at 48000
    // Hz.
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(Mix_Buffer)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
