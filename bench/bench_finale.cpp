// A shipped level's finale as the player meets it: the real main scene and a level played by the
// QA bot through the flow and the whole track, headless, to the tap duel and the enemy's flight.
//   BM_Duel_Frame/level:<n>: one World frame at dt 1/60 in the duel, two seconds after it began,
//     the bot tapping 3 times a second against the enemy's timed pushes. So that the duel lasts
//     through the measured frames, both beams start it at depth 1 and are set back to 1 between
//     frames, outside the timing, once either is below 0.5 (a few pushes from the end).
//   BM_Ragdoll_Frame/level:<n>: the duel won by a tap (the beams set one tap from the win), the
//     enemy knocked away as a ragdoll in slow motion (time scale 0.05, the physics step shortened
//     with it and both ramping back over two real seconds) and flying through the multiplier
//     zones: frames 10 to 10 + n after the push.
// Counters of both: time and heap allocations per frame (Bullet's own included, goal 0), and the
// same Bullet bodies and joints stepped bare (bench/bare_bullet.h: a plain btDiscreteDynamicsWorld
// copied from the level at the first measured frame, the joints with the frames the engine made
// them with, the same steps of the same length frame by frame, the kinematic bodies replayed along
// the poses the game gave them, what the game took out taken out): bare microseconds per frame
// and the ratio frame / bare; also the bodies, joints and physics steps per frame.
// main() prints a summary of both per level at the end.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bare_bullet.h"
#include "bench/level_run.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/input/bot_player.h"

namespace {

using bench::Frame_Dt;
using bench::Level_Name;
using bench::Level_Run;
using Clock = std::chrono::steady_clock;

constexpr int Level_Count = 5;
constexpr int Track_Frames = 20000;  // more than any level's track takes at 1/60
constexpr int Duel_Warm_Up = 120;    // the camera's glide to the duel's pose is over
constexpr int Duel_Frames = 600;     // ten seconds of duel
constexpr int Ragdoll_First = 10;    // frames after the push before the measured ones
constexpr int Most_Flight_Frames = 1200;
constexpr int Flight_Margin = 1;  // frames left out before the flight's end
constexpr float Taps_Per_Second = 3.0f;

// Set while a measured frame runs; a debugger breaks on allocations under it.
volatile bool Measuring = false;

struct Summary_Row {
    std::string Name;
    int Level = 0;
    size_t Bodies = 0, Joints = 0, Frames = 0;
    double Steps_Per_Frame = 0, Frame_Us = 0, Bare_Us = 0, Allocs_Per_Frame = 0, Bare_Allocs_Per_Frame = 0;
};
std::vector<Summary_Row> Summary;

// ---------------------------------------------------------------- the run to the duel

// The level played with the bot to its final fight and `warm_up` frames into the duel, both
// beams set to depth 1 as it began. Ok() false with the reason when it never got there.
struct Finale_Run {
    // The game's random numbers are the program's: each run starts them alike, so that a run
    // repeats another frame for frame.
    struct Fixed_Random {
        Fixed_Random() { engine::Random::Seed(1); }
    } random;
    Level_Run run;
    std::string error;

    Finale_Run(int level_number, int warm_up) : run(level_number, 0, true) {
        if (!run.Ok()) {
            error = run.error;
            return;
        }
        engine::World& world = *run.world;
        Level_Control& level = *Quorv::Level_Control;
        run.bot->Taps_Per_Second = Taps_Per_Second;
        if (!level.Level_Elements->Final_Enemy || !level.Level_Elements->Projectile_Control) {
            error = Level_Name(level_number) + " has no final enemy or duel";
            return;
        }
        int frame = 0;
        for (; frame < Track_Frames && level.Current_Section == e_Level_Section::Run_Section; ++frame)
            world.Step(Frame_Dt);
        if (level.Current_Section != e_Level_Section::Final_Fight_Section) {
            error = Level_Name(level_number) + ": the bot never reached the final fight";
            return;
        }
        Level_Beams();
        for (int i = 0; i < warm_up; ++i) world.Step(Frame_Dt);
        if (!In_Duel()) error = Level_Name(level_number) + ": the duel ended in its warm-up";
    }
    bool Ok() const { return error.empty(); }
    // Both beams at depth 1, as far from either end as they can be.
    static void Level_Beams() {
        const Projectile_Control& duel = *Quorv::Level_Control->Level_Elements->Projectile_Control;
        duel.Player_Project->Set_Height_Projectile(1.0f);
        duel.Enemy_Project->Set_Height_Projectile(1.0f);
    }
    // Between frames: the beams set level again before the duel comes near its end.
    static void Keep_Duel_Going() {
        const Projectile_Control& duel = *Quorv::Level_Control->Level_Elements->Projectile_Control;
        if (duel.Player_Project->Get_Scale_Projectile().z < 0.5f ||
            duel.Enemy_Project->Get_Scale_Projectile().z < 0.5f)
            Level_Beams();
    }
    static bool In_Duel() {
        return Quorv::Level_Control &&
               Quorv::Level_Control->Current_Section == e_Level_Section::Final_Fight_Section;
    }
    static bool Flying() {
        return Quorv::Level_Control &&
               Quorv::Level_Control->Current_Section == e_Level_Section::Multipler_Section;
    }
};

// ---------------------------------------------------------------- measuring

// Frames measured against the same bodies stepped bare; the bare copy is made at the first one.
struct Measured {
    std::vector<btTransform> poses;
    std::vector<int> steps;      // physics steps the game took in each frame
    std::vector<float> lengths;  // and their length
    std::vector<int> gone;
    std::vector<size_t> gone_until;
    size_t per_frame = 0;
    std::size_t allocations = 0;
    Clock::duration frame_time{};
    size_t frame = 0;

    Measured(const bench::Bare_Level& bare, size_t frames)
        : poses(frames * bare.Kinematic_Poses()),
          steps(frames),
          lengths(frames),
          gone_until(frames),
          per_frame(bare.Kinematic_Poses()) {
        gone.reserve(bare.Volume_Count() + bare.Body_Count());
    }

    void Frame(benchmark::State& state, engine::World& world, bench::Bare_Level& bare) {
        bare.Read_Kinematic(poses.data() + frame * per_frame);
        const long long steps_before = world.Time().Physics_Step_Count;
        // The steps of a frame run before its routines change the step's length.
        lengths[frame] = world.Time().Fixed_Delta_Time;
        const std::size_t before = bench::Allocation_Count();
        const auto t0 = Clock::now();
        Measuring = true;
        world.Step(Frame_Dt);
        Measuring = false;
        const auto t1 = Clock::now();
        allocations += bench::Allocation_Count() - before;
        frame_time += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        steps[frame] = static_cast<int>(world.Time().Physics_Step_Count - steps_before);
        bare.Read_Gone(gone);
        gone_until[frame] = gone.size();
        ++frame;
    }

    // The same steps, bare, and the counters.
    void Report(benchmark::State& state, engine::World& world, bench::Bare_Level& bare, const char* name,
                int level) {
        size_t removed = 0;
        long long total_steps = 0;
        const std::size_t bare_before = bench::Allocation_Count();
        const auto b0 = Clock::now();
        for (size_t f = 0; f < frame; ++f) {
            if (steps[f] == 0) continue;
            for (; f > 0 && removed < gone_until[f - 1]; ++removed) bare.Remove(gone[removed]);
            bare.Write_Kinematic(poses.data() + f * per_frame);
            for (int s = 0; s < steps[f]; ++s) bare.Step(lengths[f]);
            total_steps += steps[f];
        }
        const auto b1 = Clock::now();
        const std::size_t bare_allocations = bench::Allocation_Count() - bare_before;

        const bench::Per_Frame f =
            bench::Report_Per_Frame(state, frame, frame_time, b1 - b0, allocations, bare_allocations,
                                    static_cast<std::size_t>(total_steps));
        state.counters["bodies"] = static_cast<double>(bare.Body_Count());
        state.counters["dynamic_bodies"] = static_cast<double>(bare.Dynamic_Count());
        state.counters["joints"] = static_cast<double>(bare.Joint_Count());
        state.counters["joints_unrecorded"] = static_cast<double>(bare.Unrecorded_Joints());
        state.counters["volumes"] = static_cast<double>(engine::Physics_World::Of(world).Collider_Count());
        state.counters["bare_volumes"] = static_cast<double>(bare.Volume_Count());
        // How far the copy's main body ended from the game's: the two follow the same motion.
        if (const Enemy* enemy = Quorv::Level_Control->Level_Elements->Final_Enemy;
            enemy && enemy->Main_Rigidbody) {
            btVector3 at;
            if (bare.Body_Position(*enemy->Main_Rigidbody, at)) {
                const engine::vec3 p = enemy->Main_Rigidbody->Position();
                state.counters["bare_drift"] = static_cast<double>((at - btVector3(p.x, p.y, p.z)).length());
            }
        }
        Summary.push_back(Summary_Row{name, level, bare.Body_Count(), bare.Joint_Count(), frame, f.Steps,
                                      f.Frame_Us, f.Bare_Us, f.Allocations, f.Bare_Allocations});
    }
};

void BM_Duel_Frame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Finale_Run finale(level, Duel_Warm_Up);
    if (!finale.Ok()) {
        state.SkipWithError(finale.error.c_str());
        return;
    }
    engine::World& world = *finale.run.world;
    finale.run.joints->Set_Enabled(false);
    bench::Bare_Level bare(world, finale.run.joints);
    Measured m(bare, static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        m.Frame(state, world, bare);
        Finale_Run::Keep_Duel_Going();
    }
    if (!Finale_Run::In_Duel()) state.SkipWithError("the duel ended while measured");
    m.Report(state, world, bare, "duel", level);
}

// The duel won by the bot's next tap (the beams set one tap from the win), then Ragdoll_First
// frames of the flight. Empty, or why it did not get there.
std::string Win_Duel(Finale_Run& finale) {
    engine::World& world = *finale.run.world;
    const Projectile_Control& duel = *Quorv::Level_Control->Level_Elements->Projectile_Control;
    const float tap = Quorv::Level_Control->Player_Control->Player_Push_Coefficient;
    duel.Player_Project->Set_Height_Projectile(duel.Total_Scale_Lenght - 0.5f * tap);
    duel.Enemy_Project->Set_Height_Projectile(0.5f * tap);
    for (int frame = 0; frame < 120 && Finale_Run::In_Duel(); ++frame) world.Step(Frame_Dt);
    if (!Finale_Run::Flying()) return "the winning tap did not start the enemy's flight";
    for (int i = 0; i < Ragdoll_First; ++i) world.Step(Frame_Dt);
    if (!Finale_Run::Flying()) return "the flight ended within its first frames";
    return {};
}

// Frames of the flight after the first ones, until the enemy comes to rest and the level ends
// (a run repeats another: fixed frame time, random numbers started alike).
int Flight_Frames(int level) {
    Finale_Run finale(level, Duel_Warm_Up);
    if (!finale.Ok() || !Win_Duel(finale).empty()) return 0;
    int frames = 0;
    while (frames < Most_Flight_Frames && Finale_Run::Flying()) finale.run.world->Step(Frame_Dt), ++frames;
    return frames;
}

void BM_Ragdoll_Frame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Finale_Run finale(level, Duel_Warm_Up);
    if (!finale.Ok()) {
        state.SkipWithError(finale.error.c_str());
        return;
    }
    if (const std::string error = Win_Duel(finale); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World& world = *finale.run.world;
    finale.run.joints->Set_Enabled(false);
    bench::Bare_Level bare(world, finale.run.joints);
    Measured m(bare, static_cast<size_t>(state.max_iterations));
    for (auto _ : state) m.Frame(state, world, bare);
    if (!Finale_Run::Flying()) state.SkipWithError("the flight ended while measured");
    m.Report(state, world, bare, "ragdoll", level);
}

int Most_Collectables() {
    int best = 1;
    size_t most = 0;
    for (int level = 1; level <= Level_Count; ++level) {
        Quorv::Clear();
        bench::Temp_Dir data("count");
        size_t count = 0;
        {
            bench::Headless_World world(bench::Options(data.Path()));
            if (world.Load_Scene_Now("Main").Ok) {
                if (const engine::Scene_Result r = world.Load_Scene_Now(Level_Name(level)); r.Ok) {
                    std::vector<Collectable*> items;
                    for (const engine::Object* root : world.Root_Objects(r.Handle))
                        root->Get_Components_In_Children(items, true);
                    count = items.size();
                }
            }
            world.Shutdown();
        }
        Quorv::Clear();
        if (count > most) most = count, best = level;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::Set_Console(false);
    benchmark::Initialize(&argc, argv);
    const int biggest = Most_Collectables();
    std::vector<int> levels{1};
    if (biggest != 1) levels.push_back(biggest);
    for (const int level : levels)
        benchmark::RegisterBenchmark("BM_Duel_Frame", BM_Duel_Frame)
            ->ArgName("level")
            ->Arg(level)
            ->Iterations(Duel_Frames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    // Each flight measured until shortly before the enemy rests and the level ends.
    for (const int level : levels)
        benchmark::RegisterBenchmark("BM_Ragdoll_Frame", BM_Ragdoll_Frame)
            ->ArgName("level")
            ->Arg(level)
            ->Iterations(std::max(Flight_Frames(level) - Flight_Margin, 1))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-8s %-8s %6s %6s %6s %6s %9s %9s %6s %10s %10s\n", "finale", "level", "bodies", "joints",
                "frames", "steps", "frame_us", "bare_us", "ratio", "allocs/frm", "bare_allocs");
    for (const Summary_Row& r : Summary)
        std::printf("%-8s %-8s %6zu %6zu %6zu %6.2f %9.1f %9.1f %6.2f %10.3f %10.3f\n", r.Name.c_str(),
                    Level_Name(r.Level).c_str(), r.Bodies, r.Joints, r.Frames, r.Steps_Per_Frame, r.Frame_Us,
                    r.Bare_Us, r.Bare_Us > 0 ? r.Frame_Us / r.Bare_Us : 0.0, r.Allocs_Per_Frame,
                    r.Bare_Allocs_Per_Frame);
    return 0;
}
