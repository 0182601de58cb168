// Scene files: the input is loaded as scenes/Fuzz.json next to the shipped sprites and
// sounds, into a World built the way the runner builds it headless, then played a few frames.
// Scenes may instance two fixed prefabs (one nesting the other) and the input itself as
// prefabs/Fuzz.json, so prefab files, overrides and self-inclusion are reached too.
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/standard_systems.h"
#include "fuzz/fuzz_support.h"
#include "game/core/quorv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    static const fuzz::Temp_Folder assets("scene");
    static const bool linked = [&] {
        const std::filesystem::path shipped = RUNNER_SOURCE_ASSETS;
        std::filesystem::create_directory(assets.Path() / "scenes");
        for (const char* kind : {"sprites", "sounds"})
            std::filesystem::create_directory_symlink(shipped / kind, assets.Path() / kind);
        std::filesystem::create_directory(assets.Path() / "prefabs");
        fuzz::Write_File(assets.Path() / "prefabs" / "Spinner.json", R"({"objects": [{"name": "Spinner",
            "components": [{"type": "Object_Rotator", "Rotation": [0, 90, 0]}, {"type": "Object_Rotator"}],
            "children": [{"name": "Shown", "components": [{"type": "Delay_Show_Element", "Element": "@Spinner"}]}]}]})");
        fuzz::Write_File(assets.Path() / "prefabs" / "Pair.json",
                         R"({"objects": [{"name": "Pair", "children": [
            {"prefab": "prefabs/Spinner.json", "name": "Left"},
            {"prefab": "prefabs/Spinner.json", "name": "Right",
             "overrides": {"Shown": {"Delay_Show_Element": {"Element": "@Pair/Left"}}}}]}]})");
        return true;
    }();
    (void)linked;
    fuzz::Write_File(assets.Path() / "scenes" / "Fuzz.json", fuzz::Text(data, size));
    fuzz::Write_File(assets.Path() / "prefabs" / "Fuzz.json", fuzz::Text(data, size));

    // Every run starts from the same random numbers and an empty registry.
    engine::Random::Seed(1);
    Quorv::Clear();
    {
        engine::World_Options wo;
        wo.Assets_Root = assets.Path();
        wo.Headless = true;  // no window, no audio device; the store stays in memory
        engine::World world(wo);
        engine::App_Options app;
        app.Headless = true;
        engine::Add_Standard_Systems(world, app);
        const engine::Scene_Result loaded = world.Load_Scene_Now("Fuzz");
        if (!loaded.Ok) engine::Log::Info(loaded.Error);
        if (loaded.Ok) {
            // Long enough for starts, a few physics steps, routines and a destroy at frame end.
            for (int frame = 0; frame < 8; ++frame) world.Step(frame < 4 ? 1.0f / 60.0f : 0.25f);
        }
        world.Shutdown();
    }
    Quorv::Clear();
    return 0;
}
