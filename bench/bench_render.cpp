// CPU time, draw calls and heap allocations of drawing one frame offscreen: a scene of a few
// hundred meshes with particles, a level's worth of balls and coins, and the real main scene
// when it loads.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/presentation_systems.h"
#include "engine/platform/screen.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace {

std::unique_ptr<engine::World> Make_World(std::string& error, const std::filesystem::path& assets = {}) {
    engine::World_Options o;
    o.Assets_Root = assets;
    o.Headless = false;
    auto world = std::make_unique<engine::World>(o);
    world->Add_System<engine::Screen>();
    world->Add_System<engine::Render_Scene>();
    engine::Presentation_Config c;
    c.Visible = false;
    c.Offscreen = true;
    if (!engine::Open_Presentation(*world, c, error)) return nullptr;
    return world;
}

void Build_Mesh_Scene(engine::World& world, int meshes) {
    auto& cam = world.Create_Object("Camera");
    cam.Transform().Set_Position(engine::vec3(0.0f, 6.0f, -12.0f));
    cam.Transform().Set_Euler_Angles(engine::vec3(20.0f, 0.0f, 0.0f));
    cam.Add_Component<engine::Camera>();
    world.Create_Object("Sun").Add_Component<engine::Directional_Light>().Transform().Set_Euler_Angles(
        engine::vec3(50.0f, 30.0f, 0.0f));
    const engine::Mesh_Kind kinds[] = {engine::Mesh_Kind::Box, engine::Mesh_Kind::Sphere,
                                       engine::Mesh_Kind::Capsule, engine::Mesh_Kind::Cylinder};
    for (int i = 0; i < meshes; ++i) {
        auto& o = world.Create_Object("Mesh");
        // A track's worth of things ahead of the camera, some out of view behind it.
        o.Transform().Set_Position(engine::vec3(static_cast<float>(i % 7 - 3) * 1.5f, 0.5f,
                                                static_cast<float>(i / 7) * 2.0f - 20.0f));
        auto& m = o.Add_Component<engine::Mesh_Renderer>();
        m.Mesh = kinds[i % 4];
        m.Base_Color =
            engine::vec4(0.2f + 0.1f * static_cast<float>(i % 8), 0.5f, 0.7f, i % 10 == 0 ? 0.5f : 1.0f);
    }
    for (int i = 0; i < 4; ++i) {
        auto& fx = world.Create_Object("Fx").Add_Component<engine::Particle_Effect>();
        fx.Transform().Set_Position(engine::vec3(static_cast<float>(i) * 2.0f - 3.0f, 1.0f, 5.0f));
        fx.Rate = 60.0f;
        fx.Max_Particles = 100;
    }
}

void Draw_Frames(benchmark::State& state, engine::World& world, bool finish) {
    auto* renderer = world.Get_System<engine::Renderer>();
    for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f);  // particles reach their steady count
    std::size_t allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const std::size_t before = bench::Allocation_Count();
        renderer->Draw(world);
        if (finish) glFinish();
        allocations += bench::Allocation_Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["draw_calls"] = renderer->Stats().Draw_Calls;
    state.counters["mesh_draw_calls"] = renderer->Stats().Mesh_Draw_Calls;
    state.counters["meshes_drawn"] = renderer->Stats().Meshes_Drawn;
    state.counters["meshes_culled"] = renderer->Stats().Meshes_Culled;
    state.counters["particles"] = renderer->Stats().Particles_Drawn;
}

void BM_Draw_Mesh_Scene(benchmark::State& state) {
    std::string error;
    auto world = Make_World(error);
    if (!world) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    Build_Mesh_Scene(*world, static_cast<int>(state.range(0)));
    if (state.range(2)) {
        // A few pixels: what is left is the engine's and the driver's work per draw, not filling.
        engine::Screen::Of(*world).Width = 9;
        engine::Screen::Of(*world).Height = 16;
    }
    Draw_Frames(state, *world, state.range(1) != 0);
}
// Arguments: meshes; wait for the GPU (llvmpipe draws on the CPU) or only submit; a tiny target.
BENCHMARK(BM_Draw_Mesh_Scene)
    ->Args({300, 0, 0})
    ->Args({300, 1, 0})
    ->Args({300, 0, 1})
    ->Unit(benchmark::kMicrosecond);

// The duel's look: 20 sprite labels over the track and two facing beams of local-space
// particles whose depths (z scale) change every frame. Whole frames are counted (simulation
// and drawing), since the beams' particles live in the step.
void BM_Draw_Sprites_And_Beams(benchmark::State& state) {
    std::string error;
    auto world = Make_World(error, RUNNER_SOURCE_ASSETS);
    if (!world) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    world->Add_System<engine::UI_System>(*world);
    auto& cam = world->Create_Object("Camera");
    cam.Transform().Set_Position(engine::vec3(0.0f, 4.0f, -10.0f));
    cam.Transform().Set_Euler_Angles(engine::vec3(15.0f, 0.0f, 0.0f));
    cam.Add_Component<engine::Camera>();
    for (int i = 0; i < 20; ++i) {
        auto& o = world->Create_Object("Label");
        o.Transform().Set_Position(
            engine::vec3(static_cast<float>(i % 5 - 2) * 1.5f, 1.0f, static_cast<float>(i / 5) * 3.0f));
        o.Transform().Look_At(cam.Transform().Position());
        auto& s = o.Add_Component<engine::Sprite_Renderer>();
        s.Size = engine::vec2(1.0f, 0.5f);
        s.Set_Sprite({i % 2 ? "sprites/ui/rounded.png" : "sprites/ui/wide.png"});
    }
    engine::Transform* beams[2] = {};
    for (int side = 0; side < 2; ++side) {
        auto& beam = world->Create_Object("Beam");
        beam.Transform().Set_Position(engine::vec3(0.0f, 1.0f, side ? 8.0f : 0.0f));
        beam.Transform().Set_Euler_Angles(engine::vec3(0.0f, side ? 180.0f : 0.0f, 0.0f));
        auto& fx = world->Create_Object("Fx", &beam).Add_Component<engine::Particle_Effect>();
        fx.Space = engine::Simulation_Space::Local;
        fx.Spread = 3.0f;
        fx.Speed = 2.0f;
        fx.Lifetime = 0.5f;
        fx.Rate = 200.0f;
        fx.Max_Particles = 150;
        beams[side] = &beam.Transform();
    }
    auto* renderer = world->Get_System<engine::Renderer>();
    for (int i = 0; i < 120; ++i) world->Step(1.0f / 60.0f);
    std::size_t allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        const float push = 3.0f + static_cast<float>(frames % 60) / 30.0f;
        beams[0]->Set_Local_Scale(engine::vec3(1.0f, 1.0f, push));
        beams[1]->Set_Local_Scale(engine::vec3(1.0f, 1.0f, 8.0f - push));
        const std::size_t before = bench::Allocation_Count();
        world->Step(1.0f / 60.0f);
        allocations += bench::Allocation_Count() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["draw_calls"] = renderer->Stats().Draw_Calls;
    state.counters["sprites"] = renderer->Stats().Sprites_Drawn;
    state.counters["particles"] = renderer->Stats().Particles_Drawn;
}
BENCHMARK(BM_Draw_Sprites_And_Beams)->Unit(benchmark::kMicrosecond);

// Balls and coins along a track ahead of the camera, as a level lays them out: blue and red
// spheres, gold coins (flattened cylinders standing up), a few dozen behind the camera; under a
// sky with fog, with the evolution pop-up (a world-space bar and name) over the character.
void Build_Balls_And_Coins(engine::World& world, int each) {
    auto& cam = world.Create_Object("Camera");
    cam.Transform().Set_Position(engine::vec3(0.0f, 5.0f, -8.0f));
    cam.Transform().Set_Euler_Angles(engine::vec3(20.0f, 0.0f, 0.0f));
    auto& camera = cam.Add_Component<engine::Camera>();
    camera.Draw_Sky = true;
    camera.Fog_Start = 30.0f;
    camera.Fog_End = 90.0f;
    world.Add_System<engine::UI_System>(world);
    auto& popup = world.Create_Object("PopUp");
    popup.Transform().Set_Position(engine::vec3(0.0f, 2.5f, 0.0f));
    popup.Transform().Set_Local_Scale(engine::vec3(0.01f));
    popup.Transform().Look_At(cam.Transform().Position());
    auto& canvas = popup.Add_Component<engine::UI_Canvas>();
    canvas.Reference_Resolution = engine::vec2(220.0f, 60.0f);
    canvas.Set_World_Space(&camera);
    auto& bar = world.Create_Object("Bar", &popup);
    bar.Add_Component<engine::Rect_Transform>().Set_Stretch();
    auto& fill = bar.Add_Component<engine::UI_Image>();
    fill.Image_Type = engine::UI_Image_Type::Filled;
    fill.Set_Fill_Amount(0.4f);
    auto& name = world.Create_Object("Name", &popup);
    name.Add_Component<engine::Rect_Transform>().Set_Stretch();
    name.Add_Component<engine::UI_Text>().Set_Text("NOOB");
    world.Create_Object("Sun").Add_Component<engine::Directional_Light>().Transform().Set_Euler_Angles(
        engine::vec3(50.0f, 30.0f, 0.0f));
    for (int i = 0; i < 2 * each; ++i) {
        const bool coin = i % 2 == 1;
        const int slot = i / 2;
        auto& o = world.Create_Object(coin ? "Coin" : "Ball");
        o.Transform().Set_Position(
            engine::vec3(static_cast<float>(slot % 5 - 2) * 1.2f + (coin ? 0.6f : 0.0f), 0.5f,
                         static_cast<float>(slot / 5) * 1.0f - 10.0f));
        auto& m = o.Add_Component<engine::Mesh_Renderer>();
        if (coin) {
            o.Transform().Set_Euler_Angles(engine::vec3(90.0f, 0.0f, 0.0f));
            o.Transform().Set_Local_Scale(engine::vec3(0.6f, 0.08f, 0.6f));
            m.Mesh = engine::Mesh_Kind::Cylinder;
            m.Base_Color = engine::vec4(1.0f, 0.8f, 0.1f, 1.0f);
            m.Emission = engine::vec3(0.15f, 0.1f, 0.0f);
        } else {
            o.Transform().Set_Local_Scale(engine::vec3(0.5f));
            m.Mesh = engine::Mesh_Kind::Sphere;
            m.Base_Color =
                slot % 3 == 0 ? engine::vec4(0.9f, 0.1f, 0.1f, 1.0f) : engine::vec4(0.1f, 0.3f, 1.0f, 1.0f);
        }
    }
}

void BM_Draw_Balls_And_Coins(benchmark::State& state) {
    std::string error;
    auto world = Make_World(error);
    if (!world) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    Build_Balls_And_Coins(*world, static_cast<int>(state.range(0)));
    if (state.range(2)) {
        engine::Screen::Of(*world).Width = 9;
        engine::Screen::Of(*world).Height = 16;
    }
    Draw_Frames(state, *world, state.range(1) != 0);
}
// Arguments: balls and coins of each; wait for the GPU or only submit; a tiny target.
BENCHMARK(BM_Draw_Balls_And_Coins)
    ->Args({500, 0, 0})
    ->Args({500, 1, 0})
    ->Args({500, 0, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_Draw_Main_Scene(benchmark::State& state) {
    std::string error;
    auto world = Make_World(error);
    if (!world) {
        state.SkipWithError(("no OpenGL ES 3.0 context: " + error).c_str());
        return;
    }
    const engine::Scene_Result main = world->Load_Scene_Now("Main");
    if (!main.Ok) {
        state.SkipWithError(("main scene did not load: " + main.Error).c_str());
        return;
    }
    Draw_Frames(state, *world, true);
}
BENCHMARK(BM_Draw_Main_Scene)->Unit(benchmark::kMicrosecond);

// Start-up and the first frames: the main scene's screens with their texts, and a mesh in
// front of the camera. What the renderer and the UI build on first use lands in a frame; the
// counters give the start-up (systems and the scene), the first frame and the worst of the next
// two seconds, in milliseconds, each waited for on the GPU.
void BM_First_Frames(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double start_up = 0, first = 0, worst = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::World_Options o;
        o.Headless = false;
        auto world = std::make_unique<engine::World>(o);
        engine::App_Options ao;
        ao.Screenshot = "unused.png";  // offscreen, as the runner's screenshot option
        engine::Add_Standard_Systems(*world, ao);
        auto* renderer = world->Get_System<engine::Renderer>();
        if (!renderer || !renderer->Ready()) {
            state.SkipWithError("no OpenGL ES 3.0 context");
            return;
        }
        if (!world->Load_Scene_Now("Main").Ok) {
            state.SkipWithError("main scene did not load");
            return;
        }
        if (engine::Camera* cam = engine::Camera::Main(*world)) {
            auto& box = world->Create_Object("Box");
            box.Transform().Set_Position(cam->Transform().Position() + cam->Transform().Forward() * 5.0f);
            box.Add_Component<engine::Mesh_Renderer>();
        }
        glFinish();
        const auto t1 = Clock::now();
        world->Step(1.0f / 60.0f);
        glFinish();
        const auto t2 = Clock::now();
        double later = 0;
        for (int i = 0; i < 120; ++i) {
            const auto a = Clock::now();
            world->Step(1.0f / 60.0f);
            glFinish();
            later = std::max(later, ms(Clock::now() - a));
        }
        start_up += ms(t1 - t0);
        first += ms(t2 - t1);
        worst += later;
        world.reset();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["start_up_ms"] = start_up / n;
    state.counters["first_frame_ms"] = first / n;
    state.counters["worst_later_frame_ms"] = worst / n;
}
BENCHMARK(BM_First_Frames)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Cold, as on a device's first run: no compiled shaders from an earlier run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
