// A play frame of each shipped level, headless, as the main scene's flow plays it without
// steering: hundreds of items on their bodies, the traps, the scenery, the magnet and the
// character's pickups. Reports the time per frame and heap allocations per frame, and how many
// items the level still holds when measuring starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/player_control.h"

namespace {

namespace fs = std::filesystem;

// Starts the flow on level `index` through the save, as a returning player would.
void Level_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    Quorv::Clear();
    const int index = static_cast<int>(state.range(0));
    const fs::path data = fs::temp_directory_path() / ("level_frame_bench_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        std::FILE* f = std::fopen((data / "prefs.json").c_str(), "w");
        std::fprintf(f, "{\n  \"Current_Level_Index\": %d,\n  \"Save_Data_Version\": 1\n}\n", index);
        std::fclose(f);
    }
    engine::World_Options o;
    o.Assets_Root = RUNNER_SOURCE_ASSETS;
    o.Data_Dir = data;
    o.Headless = true;
    {
        bench::Headless_World world(o);
        if (!world.Load_Scene_Now("Main").Ok) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i)
            world.Step(1.0f / 60);
        if (!Quorv::Player_Control) {
            state.SkipWithError("the level did not start");
            return;
        }
        Player_Control& player = *Quorv::Player_Control;
        for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);

        std::vector<Collectable*> items;
        for (engine::Object* root : world.Root_Objects(player.Game_Object().Scene()))
            root->Get_Components_In_Children(items);
        state.counters["items"] = static_cast<double>(items.size());

        const std::size_t before = bench::Allocation_Count();
        for (auto _ : state) {
            // Back near the start before the end: the benchmark measures the run, not the fight.
            if (player.Current_Position > player.Total_Level_Spline_Length - 20.0f)
                player.Current_Position = player.Current_Level_Position = 0.0f;
            world.Step(1.0f / 60);
        }
        state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    }
    Quorv::Clear();
    fs::remove_all(data);
}
BENCHMARK(Level_Frame)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
