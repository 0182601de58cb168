// Steady frames with the service systems and the analytics and ads-gate controllers must not
// allocate; a store write (with its two syncs to disk) is timed for scale.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/preferences.h"
#include "engine/services/service_systems.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "game/services/monetization_control.h"

namespace {

// mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable string and afterwards
// holds the real name. An empty path means the folder could not be made.
std::filesystem::path Make_Temp_Dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "runner-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void Steady_Service_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    const auto dir = Make_Temp_Dir();
    engine::World_Options o;
    o.Data_Dir = dir;
    {
        engine::World world(o);
        engine::Add_Service_Systems(world, {});
        Quorv::Analytics_Control =
            &world.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        Quorv::Monetization_Control =
            &world.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
        engine::Preferences::Of(world).Set_Int("Coins", 1);
        for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);  // the first write and warm-up

        // Counted from after the warm-up, so the setup and the first write are left out.
        const std::size_t before = bench::Allocation_Count();
        long long frames = 0;
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        // Divided as doubles so that rare allocations still show: 3 over 1000 frames gives 0.003,
        // not 0.
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::Allocation_Count() - before) / static_cast<double>(frames);
        // The world is shut down while the Quorv pointers are still set; they are cleared before
        // it is destroyed, and the folder is removed only after the scope has closed.
        world.Shutdown();
        Quorv::Clear();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(Steady_Service_Frame);

void Preferences_Write(benchmark::State& state) {
    engine::Log::Set_Console(false);
    const auto dir = Make_Temp_Dir();
    {
        engine::Preferences prefs(dir);
        // Gives the store some bulk, so that the timed write covers more than one small number.
        prefs.Set_String("Shop_Data", std::string(2000, 'x'));
        int coins = 0;
        for (auto _ : state) {
            // A new value each time, so no iteration saves an unchanged store.
            prefs.Set_Int("Coins", ++coins);
            benchmark::DoNotOptimize(prefs.Save());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(Preferences_Write)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
