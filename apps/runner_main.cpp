// runner: plays the game in a window, or headless for tests and bots; checks the levels.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "game/core/game_control.h"
#include "game/core/level_check.h"
#include "game/core/level_overview.h"
#include "game/core/level_watch.h"
#include "game/core/quorv.h"
#include "game/core/state_hash.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"

namespace {

// The game's part of a run: the level checker, the state lines, the QA bot and the live reload.
class Runner_Game : public engine::App_Game {
  public:
    explicit Runner_Game(bool watch) : watch_(watch) {}

    int Check(engine::World& world, const engine::App_Options& options) override {
        const Level_Check_Result result = Check_Levels(world, options.Main_Scene);
        for (const std::string& problem : result.Problems) engine::Log::Error(problem);
        engine::Log::Info(result.Summary());
        return result.Problems.empty() ? 0 : 1;
    }

    bool Begin(engine::World& world, const engine::App_Options& options) override {
        // In every run, live or replayed, made in the same order so both have the same objects.
        state_ = &world.Create_Object("State_Hash_Report").Add_Component<State_Hash_Report>();
        if (!options.Level.empty()) {
            if (!Quorv::Game_Control) {
                engine::Log::Error("--level: the main scene has no Game_Control to play \"" + options.Level +
                                   "\"");
                return false;
            }
            Quorv::Game_Control->Play_Single_Level(options.Level);
        }
        if (watch_) world.Create_Object("Level_Watch").Add_Component<Level_Watch>();
        if (!options.Bot) {
            if (options.Report.empty()) return true;
            engine::Log::Error("--report: the recording \"" + options.Replay.string() +
                               "\" was made without --bot, so there are no bot rows to write");
            return false;
        }
        if (!options.Report.empty() && !Open_Report(options.Report)) return false;
        levels_ = options.Level.empty() ? options.Levels : 1;
        bot_ = &world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
        bot_->Taps_Per_Second = options.Bot_Taps_Per_Second;
        bot_->Skill = options.Bot_Skill;
        // Its own draws, from the run's seed: the game's random stream stays as it was.
        bot_->Seed = options.Seed_Given ? options.Seed : engine::Random::Default_Seed;
        // A replay's touches, the bot's among them, come from the recording.
        bot_->Hands_Off = !options.Replay.empty();
        return true;
    }

    void End(engine::World&) override {
        if (state_) state_->Print_End();
    }

    bool Done(engine::World& world) override {
        // A single level played by hand ends when its result screen is left.
        if (!bot_) return Quorv::Game_Control && Quorv::Game_Control->Single_Level_Ended();
        for (; written_ < bot_->Rows().size(); ++written_) {
            if (!report_.is_open()) continue;
            report_ << bot_->Rows()[written_].Json() << '\n';
            report_.flush();
        }
        // Before the count of levels: a stalled duel's row is a level's end, not a finished one.
        if (bot_->Duel_Stalled()) return Duel_Stalled();
        if (levels_ > 0 && bot_->Levels_Ended() >= levels_) return true;
        return Stalled(world);
    }
    int Exit_Code() const override { return stalled_ ? 1 : 0; }

  private:
    // Between levels the flow is playing again within seconds (result screen, home, loading
    // cover); a level that cannot be played keeps its cover up for ever, and one whose data
    // never lets it end plays for ever. Progress: a level ending, play beginning, the runner
    // Progress_Distance further along the track than before, the level's section changing, or a
    // second of game time in the duel (whose own guard bounds an undecided one). The 60 s are
    // counted per frame as at least a 60 fps frame, so a headless run with a tiny --dt ends too.
    bool Stalled(engine::World& world) {
        const Game_Control* game = Quorv::Game_Control;
        const engine::Clock& clock = world.Time();
        const bool playing = game && game->Playing;
        const Player_Control* player = playing ? game->Player_Control : nullptr;
        const Level_Control* level = playing ? game->Level_Control : nullptr;
        const float distance = player ? player->Current_Level_Position : 0.0f;
        const int section = level ? static_cast<int>(level->Current_Section) : -1;
        const bool in_duel = level && level->Current_Section == e_Level_Section::Final_Fight_Section;
        const bool progress = bot_->Levels_Ended() != ended_at_last_progress_ || playing != was_playing_ ||
                              section != section_ || distance >= best_distance_ + Progress_Distance ||
                              (in_duel && clock.Time >= duel_time_ + 1.0) || clock.Paused;
        if (progress) {
            stall_seconds_ = 0.0;
            ended_at_last_progress_ = bot_->Levels_Ended();
            was_playing_ = playing;
            section_ = section;
            best_distance_ = playing ? std::max(best_distance_, distance) : 0.0f;
            duel_time_ = clock.Time;
            return false;
        }
        stall_seconds_ += std::max(static_cast<double>(clock.Unscaled_Delta_Time), 1.0 / 60.0);
        if (stall_seconds_ < Stall_Seconds) return false;
        stalled_ = true;
        const std::string scene = game ? game->Current_Scene_Name : std::string();
        const std::string seconds = std::to_string(static_cast<int>(Stall_Seconds));
        const std::string after = "; stopping after " + std::to_string(bot_->Levels_Ended()) + " level(s)";
        if (playing)
            engine::Log::Error("bot: level " + std::to_string(game->Current_Level_Index) + " (\"" + scene +
                               "\") made no progress for " + seconds +
                               " s (game time, track distance, duel)" + after);
        else
            engine::Log::Error("bot: no level has been played for " + seconds + " s (last scene \"" + scene +
                               "\")" + after);
        return true;
    }

    bool Duel_Stalled() {
        stalled_ = true;
        const Bot_Row& row = bot_->Rows().back();
        engine::Log::Error("bot: the duel of level " + std::to_string(row.Level_Index) + " (\"" + row.Scene +
                           "\") was not decided after " +
                           std::to_string(static_cast<int>(Bot_Player::Duel_Stall_Seconds)) +
                           " s of game time; stopping");
        return true;
    }

    bool Open_Report(const std::filesystem::path& file) {
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(file, ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
            engine::Log::Error("Cannot write the bot's report to \"" + file.string() +
                               "\": it is not a regular file");
            return false;
        }
        report_.open(file, std::ios::out | std::ios::trunc);
        if (!report_) {
            engine::Log::Error("Cannot write the bot's report to \"" + file.string() + "\"");
            return false;
        }
        return true;
    }

    static constexpr double Stall_Seconds = 60.0;
    static constexpr float Progress_Distance = 1.0f;  // track units
    bool watch_ = false;
    State_Hash_Report* state_ = nullptr;
    Bot_Player* bot_ = nullptr;
    long long levels_ = -1;
    double stall_seconds_ = 0.0;
    int ended_at_last_progress_ = 0;
    bool was_playing_ = false;
    int section_ = -1;
    float best_distance_ = 0.0f;
    double duel_time_ = 0.0;
    bool stalled_ = false;
    size_t written_ = 0;
    std::ofstream report_;
};

// The engine's usage with the runner's own options, --overview and --watch, in the synopsis and the list.
std::string Usage() {
    std::string usage = engine::App_Usage();
    if (const size_t at = usage.find(" [--help]"); at != std::string::npos && at < usage.find('\n'))
        usage.insert(at, " [--overview SCENE] [--watch]");
    const std::string line =
        "  --overview SCENE    with --screenshot: draw the scene from above (track, items, traps, finale), "
        "exit\n"
        "  --watch             reload the level in play when a file it was built from changes\n";
    if (const size_t at = usage.find("  -h, --help"); at != std::string::npos)
        usage.insert(at, line);
    else
        usage += line;
    return usage;
}

int Bad_Command_Line(const std::string& error) {
    // The synopsis only; --help describes each option.
    const std::string usage = Usage();
    std::fprintf(stderr, "%s\n%s", error.c_str(), usage.substr(0, usage.find('\n') + 1).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // --overview SCENE is taken out here; the engine parses the rest as for any run. A value never
    // starts with "--", so the token is always the option.
    std::vector<char*> args;
    std::string overview;
    bool overview_given = false, frames_given = false, watch = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view a = argv[i] ? argv[i] : "";
        if (i > 0 && a == "--overview") {
            const std::string_view next = i + 1 < argc && argv[i + 1] ? argv[i + 1] : "";
            if (i + 1 >= argc || next.starts_with("--") || next == "-h")
                return Bad_Command_Line("--overview needs a value");
            if (next.empty()) return Bad_Command_Line("--overview needs a scene name, not an empty name");
            overview = next;
            overview_given = true;
            ++i;
            continue;
        }
        if (i > 0 && a == "--watch") {
            watch = true;
            continue;
        }
        frames_given = frames_given || (i > 0 && a == "--frames");
        args.push_back(argv[i]);
    }
    std::string error;
    auto options = engine::Parse_App_Options(std::span<char* const>(args.data(), args.size()), error);
    if (!options) return Bad_Command_Line(error);
    if (options->Help) {
        std::fputs(Usage().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (watch &&
        (overview_given || options->Check || !options->Screenshot.empty() || !options->Replay.empty()))
        return Bad_Command_Line(
            "--watch follows a level in play and takes no --check, --screenshot, --replay or "
            "--overview");
    if (overview_given) {
        if (options->Bot || options->Check || frames_given)
            return Bad_Command_Line("--overview draws one picture and takes no --bot, --check or --frames");
        if (!options->Level.empty())
            return Bad_Command_Line("--overview draws one picture and takes no --level");
        if (options->Screenshot.empty()) return Bad_Command_Line("--overview needs --screenshot FILE");
    }
    if (options->Assets.empty()) options->Assets = engine::Default_Assets_Dir(argc > 0 ? argv[0] : nullptr);
    if (overview_given) return Run_Level_Overview(*options, overview);
    if (!options->Level.empty()) {
        // A second main scene would take over the registry from the first.
        if (options->Level == options->Main_Scene)
            return Bad_Command_Line("--level: \"" + options->Level + "\" is the main scene, not a level");
        std::error_code ec;
        const std::filesystem::path scene = options->Assets / "scenes" / (options->Level + ".json");
        if (!std::filesystem::is_regular_file(scene, ec))
            return Bad_Command_Line("--level: no scene \"" + options->Level + "\" (no file " +
                                    scene.string() + ")");
    }
    Runner_Game game(watch);
    return engine::Run_App(*options, &game);
}
