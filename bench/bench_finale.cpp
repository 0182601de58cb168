// A shipped level's finale as the player meets it: the real main scene and a level played by the
// QA bot through the flow and the whole track, headless, to the tap duel and the enemy's flight.
//   BM_Duel_Frame/level:<n>: one World frame at dt 1/60 in the duel, two seconds after it began,
//     the bot tapping 3 times a second. So that the duel lasts through the measured frames, the
//     enemy's push step is set to balance the taps (its period × the taps a second × the player's
//     step) and both beams start it at depth 1: the depths swing by three taps and never reach 0.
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
// A level that has no final enemy or duel yet gets a small one made in code (an eleven-body
// ragdoll, the two beams and five zones); the summary at the end says which ran.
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
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/track/spline_path.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/final_multipler.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/on_trigger_overlap.h"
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
constexpr int Flight_Margin = 10;  // frames left out before the flight's end
constexpr float Taps_Per_Second = 3.0f;

// Set while a measured frame runs; a debugger breaks on allocations under it.
volatile bool Measuring = false;

struct Summary_Row {
    std::string Name;
    int Level = 0;
    bool Fixture = false;
    size_t Bodies = 0, Joints = 0, Frames = 0;
    double Steps_Per_Frame = 0, Frame_Us = 0, Bare_Us = 0, Allocs_Per_Frame = 0;
};
std::vector<Summary_Row> Summary;

// ---------------------------------------------------------------- a finale made in code

engine::Rigid_Body& Bone(engine::World& world, engine::Object& parent, const char* name, engine::vec3 at,
                         engine::vec3 size, float mass) {
    engine::Object& o = world.Create_Object(name, &parent);
    o.Transform().Set_Position(at);
    o.Add_Component<engine::Box_Collider>().Size = size;
    auto& body = o.Add_Component<engine::Rigid_Body>();
    body.Mass = mass;
    body.Drag = 0.1f;
    body.Angular_Drag = 0.5f;
    return body;
}

template <class J>
J& Join(engine::Rigid_Body& limb, engine::Rigid_Body& to, engine::vec3 anchor, engine::vec3 axis) {
    J& joint = limb.Game_Object().Add_Component<J>();
    joint.Connected_Body = &to;
    joint.Anchor = anchor;
    joint.Axis = axis;
    return joint;
}

// A humanoid of eleven boxes standing `ahead` beyond the track's end, its five zones beyond it,
// and the two beams between the runner and it.
void Build_Finale(engine::World& world, Level_Control& level, float ahead) {
    Player_Control& player = *level.Player_Control;
    const engine::Transform& track = player.spline->Transform();
    const engine::vec3 end = track.Transform_Point(player.spline->Sample(player.spline->Length()).Location);
    const engine::vec3 at = end + engine::vec3(0.0f, 0.0f, ahead);
    using engine::vec3;
    engine::Object& root = level.Game_Object();
    world.Begin_Batch();
    engine::Object& figure = world.Create_Object("Enemy", &root);
    figure.Transform().Set_Position(at);
    auto bone = [&](const char* name, vec3 offset, vec3 size, float mass) -> engine::Rigid_Body& {
        return Bone(world, figure, name, at + offset, size, mass);
    };
    engine::Rigid_Body& pelvis = bone("Pelvis", vec3(0, 1.0f, 0), vec3(0.6f, 0.3f, 0.35f), 4.0f);
    engine::Rigid_Body& chest = bone("Chest", vec3(0, 1.5f, 0), vec3(0.7f, 0.6f, 0.4f), 3.0f);
    engine::Rigid_Body& head = bone("Head", vec3(0, 2.05f, 0), vec3(0.35f, 0.4f, 0.35f), 1.0f);
    Join<engine::Character_Joint>(chest, pelvis, vec3(0, -0.3f, 0), vec3(0, 1, 0));
    Join<engine::Character_Joint>(head, chest, vec3(0, -0.2f, 0), vec3(0, 1, 0));
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        engine::Rigid_Body& upper_arm = bone(left ? "Upper_Arm_L" : "Upper_Arm_R", vec3(side * 0.6f, 1.7f, 0),
                                             vec3(0.5f, 0.18f, 0.18f), 1.0f);
        engine::Rigid_Body& lower_arm = bone(left ? "Lower_Arm_L" : "Lower_Arm_R", vec3(side * 1.1f, 1.7f, 0),
                                             vec3(0.5f, 0.15f, 0.15f), 0.8f);
        engine::Rigid_Body& thigh =
            bone(left ? "Thigh_L" : "Thigh_R", vec3(side * 0.18f, 0.6f, 0), vec3(0.22f, 0.5f, 0.22f), 1.5f);
        engine::Rigid_Body& shin =
            bone(left ? "Shin_L" : "Shin_R", vec3(side * 0.18f, 0.15f, 0), vec3(0.2f, 0.4f, 0.2f), 1.0f);
        auto& shoulder =
            Join<engine::Character_Joint>(upper_arm, chest, vec3(-side * 0.25f, 0, 0), vec3(side, 0, 0));
        shoulder.Swing_Limit = 70.0f;
        auto& elbow =
            Join<engine::Hinge_Joint>(lower_arm, upper_arm, vec3(-side * 0.25f, 0, 0), vec3(0, 1, 0));
        elbow.Low_Limit = -120.0f, elbow.High_Limit = 0.0f;
        Join<engine::Character_Joint>(thigh, pelvis, vec3(0, 0.25f, 0), vec3(0, -1, 0));
        auto& knee = Join<engine::Hinge_Joint>(shin, thigh, vec3(0, 0.2f, 0), vec3(1, 0, 0));
        knee.Low_Limit = 0.0f, knee.High_Limit = 120.0f;
    }
    pelvis.Game_Object().Add_Component<OnTrigger_Overlap>();
    Enemy& enemy = figure.Add_Component<Enemy>();
    enemy.Main_Rigidbody = &pelvis;
    level.Level_Elements->Final_Enemy = &enemy;

    engine::Object& zones = world.Create_Object("Zones", &root);
    for (int i = 0; i < 5; ++i) {
        engine::Object& zone = world.Create_Object("Zone_" + std::to_string(i + 1), &zones);
        zone.Transform().Set_Position(at + vec3(0.0f, 3.0f, 8.0f + 6.0f * static_cast<float>(i)));
        auto& volume = zone.Add_Component<engine::Box_Collider>();
        volume.Size = vec3(12.0f, 6.0f, 4.0f);
        volume.Is_Trigger = true;
        zone.Add_Component<Final_Multipler>().Multipler_Coefficient = i + 1;
    }

    auto beam = [&](const char* name, float depth) -> Projectile& {
        engine::Object& o = world.Create_Object(name, &root);
        o.Transform().Set_Position(end + vec3(0.0f, 1.5f, 0.5f * ahead));
        o.Transform().Set_Local_Scale(vec3(1.0f, 1.0f, depth));
        return o.Add_Component<Projectile>();
    };
    Projectile& player_beam = beam("Player_Beam", 0.8f);
    Projectile& enemy_beam = beam("Enemy_Beam", 1.2f);
    Projectile_Control& duel = root.Add_Component<Projectile_Control>();
    duel.Player_Project = &player_beam;
    duel.Enemy_Project = &enemy_beam;
    world.End_Batch();
    level.Level_Elements->Projectile_Control = &duel;
}

// ---------------------------------------------------------------- the run to the duel

// The level played with the bot to its final fight and `warm_up` frames into the duel, the
// duel balanced so that it does not end. Ok() false with the reason when it never got there.
struct Finale_Run {
    Level_Run run;
    std::string error;
    bool fixture = false;

    Finale_Run(int level_number, int warm_up) : run(level_number, 0, true) {
        if (!run.Ok()) {
            error = run.error;
            return;
        }
        engine::World& world = *run.world;
        Level_Control& level = *Quorv::Level_Control;
        run.bot->Taps_Per_Second = Taps_Per_Second;
        if (!level.Level_Elements->Final_Enemy || !level.Level_Elements->Projectile_Control) {
            Build_Finale(world, level, 6.0f);
            run.joints->Watch(world, Quorv::Game_Control->Current_Level_Scene);
            fixture = true;
        }
        // The enemy's push as large as three taps; read by the duel when it begins.
        Projectile_Control& duel = *level.Level_Elements->Projectile_Control;
        const float tap = level.Player_Control->Player_Push_Coefficient;
        duel.Enemy_Push_Coefficient = duel.Enemy_Attack_Frequency * Taps_Per_Second * tap;
        int frame = 0;
        for (; frame < Track_Frames && level.Current_Section == e_Level_Section::Run_Section; ++frame)
            world.Step(Frame_Dt);
        if (level.Current_Section != e_Level_Section::Final_Fight_Section) {
            error = Level_Name(level_number) + ": the bot never reached the final fight";
            return;
        }
        duel.Player_Project->Set_Height_Projectile(1.0f);
        duel.Enemy_Project->Set_Height_Projectile(1.0f);
        for (int i = 0; i < warm_up; ++i) world.Step(Frame_Dt);
        if (!In_Duel()) error = Level_Name(level_number) + ": the duel ended in its warm-up";
    }
    bool Ok() const { return error.empty(); }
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
                int level, bool fixture) {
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

        const double n = static_cast<double>(std::max<size_t>(frame, 1));
        const double frame_us = std::chrono::duration<double, std::micro>(frame_time).count() / n;
        const double bare_us = std::chrono::duration<double, std::micro>(b1 - b0).count() / n;
        state.counters["frame_us"] = frame_us;
        state.counters["bare_physics_us"] = bare_us;
        state.counters["ratio"] = bare_us > 0.0 ? frame_us / bare_us : 0.0;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        state.counters["bare_allocs_per_frame"] = static_cast<double>(bare_allocations) / n;
        state.counters["steps_per_frame"] = static_cast<double>(total_steps) / n;
        state.counters["bodies"] = static_cast<double>(bare.Body_Count());
        state.counters["dynamic_bodies"] = static_cast<double>(bare.Dynamic_Count());
        state.counters["joints"] = static_cast<double>(bare.Joint_Count());
        state.counters["joints_unrecorded"] = static_cast<double>(bare.Unrecorded_Joints());
        state.counters["volumes"] = static_cast<double>(engine::Physics_World::Of(world).Collider_Count());
        state.counters["bare_volumes"] = static_cast<double>(bare.Volume_Count());
        state.counters["fixture"] = fixture ? 1.0 : 0.0;
        // How far the copy's main body ended from the game's: the two follow the same motion.
        if (const Enemy* enemy = Quorv::Level_Control->Level_Elements->Final_Enemy;
            enemy && enemy->Main_Rigidbody) {
            btVector3 at;
            if (bare.Body_Position(*enemy->Main_Rigidbody, at)) {
                const engine::vec3 p = enemy->Main_Rigidbody->Position();
                state.counters["bare_drift"] = static_cast<double>((at - btVector3(p.x, p.y, p.z)).length());
            }
        }
        Summary.push_back(Summary_Row{name, level, fixture, bare.Body_Count(), bare.Joint_Count(), frame,
                                      static_cast<double>(total_steps) / n, frame_us, bare_us,
                                      static_cast<double>(allocations) / n});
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
    for (auto _ : state) m.Frame(state, world, bare);
    if (!Finale_Run::In_Duel()) state.SkipWithError("the duel ended while measured");
    m.Report(state, world, bare, "duel", level, finale.fixture);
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
// (the run repeats exactly: fixed frame time, fixed seed).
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
    m.Report(state, world, bare, "ragdoll", level, finale.fixture);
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
    // Each flight measured until shortly before the enemy rests and the level ends: the measured
    // run may end a frame or two from the probe's (the engine's order of bodies is not the same).
    for (const int level : levels)
        benchmark::RegisterBenchmark("BM_Ragdoll_Frame", BM_Ragdoll_Frame)
            ->ArgName("level")
            ->Arg(level)
            ->Iterations(std::max(Flight_Frames(level) - Flight_Margin, 1))
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-8s %-8s %-8s %6s %6s %6s %6s %9s %9s %6s %11s\n", "finale", "level", "enemy", "bodies",
                "joints", "frames", "steps", "frame_us", "bare_us", "ratio", "allocs/frm");
    for (const Summary_Row& r : Summary)
        std::printf("%-8s %-8s %-8s %6zu %6zu %6zu %6.2f %9.1f %9.1f %6.2f %11.3f\n", r.Name.c_str(),
                    Level_Name(r.Level).c_str(), r.Fixture ? "in code" : "level", r.Bodies, r.Joints,
                    r.Frames, r.Steps_Per_Frame, r.Frame_Us, r.Bare_Us,
                    r.Bare_Us > 0 ? r.Frame_Us / r.Bare_Us : 0.0, r.Allocs_Per_Frame);
    return 0;
}
