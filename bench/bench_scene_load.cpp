// Loading a level made of prefab instances: time and heap allocations per load of a scene of
// range(0) instances (one component each, a few fields, one override), against the same scene
// written out as plain objects. The goal is well under 20 ms for 500 instances.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "bench/alloc_counter.h"
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

// Holds one field of each of four kinds, an object reference among them, so a load has a reference
// to resolve as well as numbers to read.
struct Bench_Item : engine::Component {
    float Speed = 0.0f;
    int Count = 0;
    engine::vec3 Offset{0.0f};
    engine::Object* Target = nullptr;
    // These strings are also the keys in the prefab and scene text written by Bench_Assets;
    // renaming one means changing the JSON literals there too.
    void Reflect(engine::Fields& f) override {
        f.Field("Speed", Speed).Field("Count", Count).Field("Offset", Offset).Field("Target", Target);
    }
};

namespace fs = std::filesystem;

// Writes scenes/Prefabs_<n>.json and scenes/Plain_<n>.json, and the one prefab, once per program.
class Bench_Assets {
  public:
    // The process id in the directory name keeps two runs at the same time out of each other's
    // files. Both subdirectories must exist before writing, since an ofstream does not create
    // them.
    Bench_Assets() : dir_(fs::temp_directory_path() / ("bench_scene_load_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "prefabs");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a scene can refer to it.
        std::ofstream(dir_ / "prefabs" / "Item.json") << R"({"objects": [{"name": "Item", "components": [
            {"type": "Bench_Item", "Speed": 1.5, "Count": 3, "Offset": [0, 1, 0], "Target": "@Item/Body"}],
            "children": [{"name": "Body"}]}]})";
    }
    // Uses the error_code overload because an exception leaving a destructor would end the
    // program; a failed removal is ignored.
    ~Bench_Assets() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Dir() const { return dir_; }

    // Writes both scene kinds for n. Opening truncates, so calling again with the same n gives the
    // same files, and both streams close on return, before Load reads them. Item 7, for example,
    // gets position [2, 0, 7] and Speed 7.
    void Write(int n) {
        std::ofstream prefabs(dir_ / "scenes" / ("Prefabs_" + std::to_string(n) + ".json"));
        std::ofstream plain(dir_ / "scenes" / ("Plain_" + std::to_string(n) + ".json"));
        prefabs << R"({"objects": [)";
        plain << R"({"objects": [)";
        for (int i = 0; i < n; ++i) {
            const std::string name = "Item_" + std::to_string(i);
            const std::string position = "[" + std::to_string(i % 5) + ", 0, " + std::to_string(i) + "]";
            // The comma goes in front of each element except the first, so there is no trailing
            // comma and n = 0 still gives a valid empty array.
            const std::string sep = i ? ",\n" : "\n";
            prefabs << sep << R"({"prefab": "prefabs/Item.json", "name": ")" << name << R"(", "position": )"
                    << position << R"(, "overrides": {"": {"Bench_Item": {"Speed": )" << i << "}}}}";
            // Spells out the values the instances take from the prefab. The Target path starts
            // with this object's own name, as in "@Item_7/Body", because each object has its own
            // Body child.
            plain << sep << R"({"name": ")" << name << R"(", "position": )" << position
                  << R"(, "components": [{"type": "Bench_Item", "Speed": )" << i
                  << R"(, "Count": 3, "Offset": [0, 1, 0], "Target": "@)" << name
                  << R"(/Body"}], "children": [{"name": "Body"}]})";
        }
        prefabs << "]}";
        plain << "]}";
    }

  private:
    fs::path dir_;
};

// Built on the first call and destroyed at normal program exit, which is when the temporary
// directory is removed.
Bench_Assets& Assets() {
    static Bench_Assets assets;
    return assets;
}

void Load(benchmark::State& state, const char* kind) {
    const int n = static_cast<int>(state.range(0));
    Assets().Write(n);
    const std::string scene = std::string(kind) + "_" + std::to_string(n);
    engine::World_Options options;
    options.Assets_Root = Assets().Dir();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<engine::World> world;
        world.emplace(options);
        // Read after the world is built, so its construction counts neither as time nor as
        // allocations.
        const std::size_t before = bench::Allocation_Count();
        state.ResumeTiming();
        const engine::Scene_Result r = world->Load_Scene_Now(scene);
        state.PauseTiming();
        allocations += bench::Allocation_Count() - before;
        if (!r.Ok) state.SkipWithError(r.Error.c_str());
        // Tears the world down while the clock is stopped and after the allocations were added up,
        // so the next iteration starts from a fresh world.
        world.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["time_per_object"] = bench::Time_Per_Item(state, n);
}

void BM_Load_Prefab_Instances(benchmark::State& state) {
    Load(state, "Prefabs");
}
void BM_Load_Plain_Objects(benchmark::State& state) {
    Load(state, "Plain");
}
BENCHMARK(BM_Load_Prefab_Instances)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Plain_Objects)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

ENGINE_REGISTER_COMPONENT(Bench_Item);

int main(int argc, char** argv) {
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
