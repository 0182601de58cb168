// A play frame of the run at its busiest: the runner walking a curved track with a drag every
// frame, the camera following, five traps moving and the magnet pulling 48 items. Reports the
// time per frame and heap allocations per frame (none: the magnet's list is reserved at
// creation, tweens and routines reuse their pools).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/headless_world.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "engine/ui/ui_image.h"
#include "game/core/game_control.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/ball_trap.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_follow_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/hammer_trap.h"
#include "game/gameplay/item_puller.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/punch_trap.h"
#include "game/gameplay/time_manager.h"
#include "game/input/input_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_control.h"

namespace {

// Creates an object and its one component together; the parent argument builds the hierarchy, and
// callers reach the object again through Game_Object().
template <class T>
T& Add(engine::World& world, const char* name, engine::Object* parent) {
    return world.Create_Object(name, parent).Add_Component<T>();
}

void Run_Frame(benchmark::State& state) {
    engine::Log::Set_Console(false);
    Quorv::Clear();
    bench::Headless_World world;
    // The whole scene is created and cross-linked before End_Batch, so no pointer assigned below
    // is still missing when the batch closes.
    world.Begin_Batch();
    Main_Game_Control& boot = Add<Main_Game_Control>(world, "Main_Game_Control", nullptr);
    boot.Game_Control = &Add<Game_Control>(world, "Game_Control", nullptr);
    boot.Input_Control = &Add<Input_Control>(world, "Input_Control", nullptr);
    boot.Camera_Control = &Add<Camera_Control>(world, "Camera_Control", nullptr);
    boot.Camera_Control->Camera =
        &Add<engine::Camera>(world, "Main_Camera", &boot.Camera_Control->Game_Object());
    boot.UI_Control = &Add<UI_Control>(world, "UI", nullptr);
    Game_Screen& hud = Add<Game_Screen>(world, "Game_Screen", &boot.UI_Control->Game_Object());
    hud.Progress_Bar = &Add<Progress_Bar>(world, "Progress_Bar", &hud.Game_Object());
    hud.Progress_Bar->Progress_Fill = &Add<engine::UI_Image>(world, "Fill", &hud.Progress_Bar->Game_Object());
    boot.UI_Control->Game_Screen = &hud;

    Level_Control& level = Add<Level_Control>(world, "Level_Control", nullptr);
    Level_Elements& elements = level.Game_Object().Add_Component<Level_Elements>();
    level.Level_Elements = &elements;
    level.Time_Manager = &level.Game_Object().Add_Component<Time_Manager>();
    auto& path = Add<engine::Spline_Path>(world, "Track", &level.Game_Object());
    std::vector<engine::vec3> points;
    // 64 points 15 units apart in z reach z = 945, while x swings between -20 and 20 about once
    // every 21 points. The track is therefore longer than the 500 at which play_frame sends the
    // runner back.
    for (int i = 0; i < 64; ++i)
        points.push_back(
            {20.0f * std::sin(static_cast<float>(i) * 0.3f), 0.0f, 15.0f * static_cast<float>(i)});
    path.Points = points;
    path.Game_Object().Add_Component<engine::Spline_Mesh_Tiling>();
    elements.Level_Spline = &path.Game_Object();
    elements.Final_Camera = &Add<engine::Camera>(world, "Final_Camera", &level.Game_Object());
    // One camera fills both roles.
    elements.Level_Finish_Camera = elements.Final_Camera;

    Player_Control& player = Add<Player_Control>(world, "Player", nullptr);
    player.Walk_Speed = 10.0f;
    level.Player_Control = &player;
    Character_Control& character = Add<Character_Control>(world, "Character", &player.Game_Object());
    character.Holding_Ball = &world.Create_Object("Holding_Ball", &character.Game_Object());
    Add<CameraFollow_Control>(world, "Camera_Anchor", &player.Game_Object());
    Item_Puller& magnet = Add<Item_Puller>(world, "Magnet", &character.Game_Object());
    magnet.Game_Object().Add_Component<engine::Sphere_Collider>().Is_Trigger = true;

    for (int i = 0; i < 3; ++i) Add<BallTrap>(world, "BallTrap", nullptr);
    Add<HammerTrap>(world, "HammerTrap", nullptr);
    Add<PunchTrap>(world, "PunchTrap", nullptr);
    // Kept so the colliders can be handed to the magnet once the level is playing.
    std::vector<engine::Collider*> items;
    for (int i = 0; i < 48; ++i) {
        BlueBall& ball = Add<BlueBall>(world, "BlueBall", nullptr);
        // Rows of eight: x runs from -4 to 3 and the integer division i / 8 moves z from 3 to 8.
        // Ball 13 lands at x = 1, z = 4.
        ball.Transform().Set_Position(engine::vec3(static_cast<float>(i % 8) - 4.0f, 1.0f, 3.0f + i / 8));
        engine::Rigid_Body& body = ball.Game_Object().Add_Component<engine::Rigid_Body>();
        // Without gravity the balls do not fall away during a long measurement, and the drag damps
        // the speed they pick up.
        body.Use_Gravity = false;
        body.Drag = 2.0f;
        auto& volume = ball.Game_Object().Add_Component<engine::Sphere_Collider>();
        volume.Is_Trigger = true;
        items.push_back(&volume);
    }
    world.End_Batch();
    // Only the level and the player are set by hand. Game_Control and Input_Control are also read
    // through Quorv below, so they must be filled in by the time the batch has ended.
    Quorv::Level_Control = &level;
    Quorv::Player_Control = &player;
    // The level is initialised before play starts, and both come after the Quorv pointers are set.
    level.Init_Level({}, {});
    Quorv::Game_Control->Play_Level();
    // The items are given to the magnet directly, so the load of 48 does not depend on which balls
    // its trigger would touch.
    for (engine::Collider* item : items) magnet.Add_Object_To_List(*item);

    int frame = 0;
    // Shared by the warm-up and the measured loop, so both do identical work and frame carries on
    // counting from one into the other.
    auto play_frame = [&] {
        // Back to the start long before the end: the benchmark measures the walk, not the fight.
        if (player.Current_Position > 500.0f) player.Current_Position = player.Current_Level_Position = 0.0f;
        // A cycle of 40 frames, 20 at +6 and 20 at -6, so the steering sums to zero over each
        // cycle instead of pinning the runner to one side.
        Quorv::Input_Control->On_Drag(engine::vec2((frame % 40) < 20 ? 6.0f : -6.0f, 0.0f));
        world.Step(1.0f / 60);
        ++frame;
    };
    // Three full steering cycles before counting, so that first-use allocations are over when
    // measuring starts.
    for (int i = 0; i < 120; ++i) play_frame();

    const std::size_t before = bench::Allocation_Count();
    for (auto _ : state) play_frame();
    // Taken before the counter is stored, because adding an entry to the counters map allocates
    // too.
    const std::size_t allocations = bench::Allocation_Count() - before;
    state.counters["allocs_per_frame"] = bench::Allocations_Per_Iteration(state, before);
    // Tests the raw count, not the average: a single allocation in 100000 frames would show as
    // 0.00001 per frame and be easy to overlook.
    if (allocations != 0) state.SkipWithError("a steady run frame allocated");
    // Past the track the frame does different work, so its time would not describe the walk.
    if (player.Is_Player_Reach_Final_Fight) state.SkipWithError("the runner left the track during the run");
    // Must come before world goes out of scope, since the Quorv pointers refer to components in
    // it.
    Quorv::Clear();
}
BENCHMARK(Run_Frame);

}  // namespace

BENCHMARK_MAIN();
