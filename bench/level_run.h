#pragma once
// A shipped level reached the way a player reaches it: the real main scene with the QA bot,
// stepped through the flow (loader, home, game section, level loaded) until the level plays.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/bare_bullet.h"
#include "bench/headless_world.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/bot_player.h"

namespace bench {

inline constexpr float Frame_Dt = 1.0f / 60.0f;

inline std::string Level_Name(int level) {
    return "Level_" + std::to_string(level);
}

// A data folder of its own for each run, so no saved progress leaks in or out.
class Temp_Dir {
  public:
    explicit Temp_Dir(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() /
                ("bench_level_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Temp_Dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline engine::World_Options Options(const std::filesystem::path& data) {
    engine::World_Options o;
    o.Assets_Root = RUNNER_SOURCE_ASSETS;
    o.Data_Dir = data;
    o.Headless = true;
    return o;
}

// The main scene with the bot, stepped through the real flow until `level` plays, then
// warm_up frames more. Ok() false with the reason when it never got there. With record_joints
// a Joint_Recorder watches the level's joints from its first physics step.
struct Level_Run {
    using Clock = std::chrono::steady_clock;

    Temp_Dir data;
    std::optional<Headless_World> world;
    Bot_Player* bot = nullptr;
    Joint_Recorder* joints = nullptr;
    std::string error;
    double load_frame_ms = 0.0;  // the frame in which the level's additive load completed

    Level_Run(int level, int warm_up, bool record_joints = false) : data("run") {
        Quorv::Clear();
        world.emplace(Options(data.Path()));
        const engine::Scene_Result main = world->Load_Scene_Now("Main");
        if (!main.Ok) {
            error = main.Error;
            return;
        }
        bot = &world->Create_Object("Bot_Player").Add_Component<Bot_Player>();
        if (record_joints) joints = &world->Create_Object("Joint_Recorder").Add_Component<Joint_Recorder>();
        Game_Control& gc = *Quorv::Game_Control;
        // A level index written before the first frame wins over the (empty) saved progress.
        gc.Current_Level_Index = level - 1;
        for (int frame = 0; frame < 3000 && !gc.Playing; ++frame) {
            const bool loaded_before =
                gc.Current_Level_Scene && world->Scene_Is_Loaded(gc.Current_Level_Scene);
            const auto t0 = Clock::now();
            world->Step(Frame_Dt);
            const auto t1 = Clock::now();
            if (!loaded_before && gc.Current_Level_Scene && world->Scene_Is_Loaded(gc.Current_Level_Scene)) {
                load_frame_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
                // Loaded after this frame's steps: the next step makes its joints.
                if (joints) joints->Watch(*world, gc.Current_Level_Scene);
            }
        }
        if (!gc.Playing) {
            error = "the bot never got " + Level_Name(level) + " playing";
            return;
        }
        if (world->Scene_Name(gc.Current_Level_Scene) != Level_Name(level)) {
            error = "the flow loaded " + std::string(world->Scene_Name(gc.Current_Level_Scene));
            return;
        }
        for (int i = 0; i < warm_up; ++i) world->Step(Frame_Dt);
    }
    ~Level_Run() {
        if (world) world->Shutdown();
        world.reset();
        Quorv::Clear();
    }
    Level_Run(const Level_Run&) = delete;
    Level_Run& operator=(const Level_Run&) = delete;
    bool Ok() const { return error.empty(); }
};

}  // namespace bench
