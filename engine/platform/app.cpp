#include "engine/platform/app.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include "engine/core/float_chars.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_check.h"
#include "engine/core/world.h"
#include "engine/platform/browser_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/pointer_tape.h"
#include "engine/platform/recording.h"
#include "engine/platform/screen.h"
#include "engine/platform/standard_systems.h"
#include "engine/platform/window.h"
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/services/preferences.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A recording without its end line plays this much past its last input.
constexpr double Replay_Tail_Seconds = 5.0;

volatile std::sig_atomic_t stop_requested = 0;
void On_Signal(int) {
    stop_requested = 1;
}

template <class T>
bool Parse_Number(std::string_view s, T& out) {
    // from_chars: no locale, no leading space or '+', and out of range is an error, not a clamp.
    if constexpr (std::is_floating_point_v<T>) {
        return Parse_Float(s, out);
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// A value that reads as an option is taken as the option, so a forgotten value is reported
// instead of swallowing the next flag. A file whose name starts with "--" can be given as ./--name.
bool Looks_Like_Option(std::string_view s) {
    return s.starts_with("--") || s == "-h";
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}
std::string Quoted(const fs::path& p) {
    return Quoted(std::string_view(p.native()));
}

bool Check_Assets_Folder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (st.type() == fs::file_type::not_found) {
        error = "The assets folder " + Quoted(dir) + " does not exist";
        return false;
    }
    if (ec) {
        error = "Cannot use the assets folder " + Quoted(dir) + ": " + ec.message();
        return false;
    }
    if (st.type() != fs::file_type::directory) {
        error = "The assets folder " + Quoted(dir) + " is not a folder";
        return false;
    }
    return true;
}

// Makes the folder when it is missing, as the preferences store would, so a folder that
// cannot hold the player's progress stops the run before it starts.
bool Ready_Data_Folder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::file_status st = fs::status(dir, ec);
    if (st.type() == fs::file_type::not_found) {
        fs::create_directories(dir, ec);
        if (ec) {
            error = "Cannot make the data folder " + Quoted(dir) + ": " + ec.message();
            return false;
        }
        st = fs::status(dir, ec);
    }
    if (ec) {
        error = "Cannot use the data folder " + Quoted(dir) + ": " + ec.message();
        return false;
    }
    if (st.type() != fs::file_type::directory) {
        error = "The data folder " + Quoted(dir) + " is not a folder";
        return false;
    }
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "The data folder " + Quoted(dir) + " cannot be used: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool Is_Plain_Scene_Name(std::string_view name) {
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    };
    return !name.empty() && std::all_of(name.begin(), name.end(), plain);
}

std::string App_Usage() {
    return "usage: runner [--headless] [--frames N] [--dt SECONDS] [--seed N] [--assets DIR] "
           "[--data-dir DIR] [--size WIDTHxHEIGHT] [--screenshot FILE] [--check] [--bot [--levels N] "
           "[--bot-taps-per-second N] [--bot-skill S] [--report FILE]] [--level NAME] [--ads none|demo] "
           "[--record FILE] [--replay FILE] "
           "[--no-vsync] [--help]\n"
           "  --headless          no window; frames are stepped at the fixed --dt\n"
           "  --frames N          stop after N frames\n"
           "  --dt SECONDS        the fixed step, above 0 and at most 1 (default 1/60)\n"
           "  --seed N            seed the game's random numbers (default: one fixed seed)\n"
           "  --assets DIR        the assets folder (default: assets/ next to the runner)\n"
           "  --data-dir DIR      where saves and analytics go (default: ~/.local/share/quorv-runner)\n"
           "  --size WxH          the window's size in pixels (default 540x960)\n"
           "  --screenshot FILE   draw --frames frames (default 1), write the last as a PNG, exit\n"
           "  --check             load every scene without playing; print each data problem, exit 1 if any\n"
           "  --bot               a scripted finger plays the levels; one row per level played\n"
           "  --levels N          with --bot: stop after N levels have ended\n"
           "  --bot-taps-per-second N  with --bot: taps in the final fight (default 3)\n"
           "  --bot-skill S       with --bot: 0 (weak) to 1 (the full bot, default): misses items, steers "
           "late\n"
           "  --report FILE       with --bot: also write the rows to FILE, one JSON object a line\n"
           "  --level NAME        play the scene NAME once, straight away, without a save\n"
           "  --ads none|demo     demo: a stand-in ad with a countdown shows for each ad (default none)\n"
           "  --record FILE       write the seed, step, options and pointer events to FILE (a window needs "
           "--dt)\n"
           "  --replay FILE       play a recording headless, saving nothing: the same bot rows and state "
           "lines\n"
           "  --no-vsync          in a window, do not wait for the display (the frame-rate cap still holds)\n"
           "  -h, --help          print this and exit\n";
}

std::optional<App_Options> Parse_App_Options(std::span<char* const> args, std::string& error) {
    App_Options o;
    bool taps_given = false, ads_given = false, size_given = false, skill_given = false;
    // A null entry ends the list, as it ends argv.
    size_t count = 0;
    while (count < args.size() && args[count]) ++count;
    for (size_t i = 1; i < count; ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= count) {
                error = std::string(a) + " needs a value";
                return false;
            }
            const std::string_view next = args[i + 1];
            if (Looks_Like_Option(next)) {
                error = std::string(a) + " needs a value (found the option " + Quoted(next) + " instead)";
                return false;
            }
            out = next;
            ++i;
            return true;
        };
        auto path_value = [&](fs::path& out, const char* what) {
            std::string_view v;
            if (!value(v)) return false;
            if (v.empty()) {
                error = std::string(a) + " needs " + what + ", not an empty name";
                return false;
            }
            out = fs::path(v);
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Frames) || o.Frames < 0) {
                error = "--frames takes a whole number of frames, got " + Quoted(v);
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            double dt = 0.0;
            // Checked as a double first: a value past a float's range has no float to become.
            if (!Parse_Number(v, dt) || !(dt > 0.0) || dt > 1.0 || !(static_cast<float>(dt) > 0.0f)) {
                error = "--dt takes seconds between 0 and 1, got " + Quoted(v);
                return std::nullopt;
            }
            o.Dt = static_cast<float>(dt);
            o.Dt_Given = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Seed)) {
                error = "--seed takes a whole number, got " + Quoted(v);
                return std::nullopt;
            }
            o.Seed_Given = true;
        } else if (a == "--assets") {
            if (!path_value(o.Assets, "a folder")) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!path_value(o.Data_Dir, "a folder")) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!path_value(o.Screenshot, "a file")) return std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            if (x == std::string_view::npos || !Parse_Number(v.substr(0, x), o.Width) ||
                !Parse_Number(v.substr(x + 1), o.Height) || o.Width < 1 || o.Height < 1 || o.Width > 16384 ||
                o.Height > 16384) {
                error = "--size takes WIDTHxHEIGHT in pixels, got " + Quoted(v);
                return std::nullopt;
            }
            size_given = true;
        } else if (a == "--no-vsync") {
            o.Vsync = false;
        } else if (a == "--check") {
            o.Check = true;
        } else if (a == "--bot") {
            o.Bot = true;
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Levels) || o.Levels < 1) {
                error = "--levels takes a whole number of levels, at least 1, got " + Quoted(v);
                return std::nullopt;
            }
        } else if (a == "--bot-taps-per-second") {
            if (!value(v)) return std::nullopt;
            double taps = 0.0;
            if (!Parse_Number(v, taps) || !(taps > 0.0) || taps > 60.0) {
                error = "--bot-taps-per-second takes a number above 0 and at most 60, got " + Quoted(v);
                return std::nullopt;
            }
            o.Bot_Taps_Per_Second = static_cast<float>(taps);
            taps_given = true;
        } else if (a == "--bot-skill") {
            if (!value(v)) return std::nullopt;
            double skill = 0.0;
            if (!Parse_Number(v, skill) || !(skill >= 0.0) || skill > 1.0) {
                error = "--bot-skill takes a number from 0 to 1, got " + Quoted(v);
                return std::nullopt;
            }
            o.Bot_Skill = static_cast<float>(skill);
            skill_given = true;
        } else if (a == "--level") {
            if (!value(v)) return std::nullopt;
            // Also keeps the name from reaching a file outside the assets' scenes.
            if (!Is_Plain_Scene_Name(v)) {
                error = "--level takes a scene name (letters, digits, '_' and '-'), got " + Quoted(v);
                return std::nullopt;
            }
            o.Level = std::string(v);
        } else if (a == "--report") {
            if (!path_value(o.Report, "a file")) return std::nullopt;
        } else if (a == "--record") {
            if (!path_value(o.Record, "a file")) return std::nullopt;
        } else if (a == "--replay") {
            if (!path_value(o.Replay, "a file")) return std::nullopt;
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            ads_given = true;
            if (v == "none") {
                o.Ads = Ad_Mode::None;
            } else if (v == "demo") {
                o.Ads = Ad_Mode::Demo;
            } else {
                error = "--ads takes none or demo, got " + Quoted(v);
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            o.Help = true;
            return o;
        } else {
            error = "unknown option " + Quoted(a);
            return std::nullopt;
        }
    }
    if (!o.Replay.empty()) {
        // The recording holds what shaped the run; anything else would play another run.
        const char* taken = !o.Record.empty()       ? "--record"
                            : o.Check               ? "--check"
                            : !o.Screenshot.empty() ? "--screenshot"
                            : o.Frames >= 0         ? "--frames"
                            : o.Dt_Given            ? "--dt"
                            : o.Seed_Given          ? "--seed"
                            : o.Bot                 ? "--bot"
                            : o.Levels >= 0         ? "--levels"
                            : taps_given            ? "--bot-taps-per-second"
                            : skill_given           ? "--bot-skill"
                            : !o.Level.empty()      ? "--level"
                            : ads_given             ? "--ads"
                            : size_given            ? "--size"
                            : !o.Data_Dir.empty()   ? "--data-dir"
                                                    : nullptr;
        if (taken) {
            error =
                std::string("--replay takes the run's options from the recording and saves nothing: no ") +
                taken;
            return std::nullopt;
        }
        return o;
    }
    if (!o.Record.empty() && !o.Headless && !o.Dt_Given && o.Screenshot.empty()) {
        error =
            "--record in a window needs a fixed --dt (for example --dt 0.016666667): the window's own frame "
            "times would not replay";
        return std::nullopt;
    }
    if (!o.Bot) {
        const char* bot_only = o.Levels >= 0       ? "--levels"
                               : taps_given        ? "--bot-taps-per-second"
                               : skill_given       ? "--bot-skill"
                               : !o.Report.empty() ? "--report"
                                                   : nullptr;
        if (bot_only) {
            error = std::string(bot_only) + " goes with --bot";
            return std::nullopt;
        }
    }
    if (o.Check &&
        (o.Bot || !o.Screenshot.empty() || o.Frames >= 0 || !o.Record.empty() || !o.Level.empty())) {
        error = "--check plays nothing and takes no --bot, --screenshot, --frames, --record or --level";
        return std::nullopt;
    }
    if (!o.Level.empty() && (o.Levels >= 0 || !o.Data_Dir.empty())) {
        error = o.Levels >= 0 ? "--level plays one level and takes no --levels"
                              : "--level plays without a save and takes no --data-dir";
        return std::nullopt;
    }
    if (!o.Screenshot.empty()) {
        if (o.Headless) {
            error = "--screenshot draws the frame and cannot run --headless";
            return std::nullopt;
        }
        if (o.Frames == 0) {
            error = "--screenshot needs at least one frame (--frames N)";
            return std::nullopt;
        }
        if (o.Frames < 0) o.Frames = 1;
    }
    return o;
}

std::filesystem::path Default_Data_Dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / Game_Folder_Name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / Game_Folder_Name;
    // Relative to the working folder; if that is gone, Run_App says the folder cannot be made.
    return fs::path(Game_Folder_Name);
}

std::filesystem::path Default_Assets_Dir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside / "scenes", ec)) return beside;
    }
    return RUNNER_SOURCE_ASSETS;
}

namespace {

// Nothing is saved or sent, and nothing is drawn: a World on the assets alone.
int Run_Check(const App_Options& options, App_Game* game) {
    std::string error;
    if (!options.Assets.empty() && !Check_Assets_Folder(options.Assets, error)) {
        Log::Error(error);
        return 1;
    }
    World_Options wo;
    wo.Assets_Root = options.Assets;
    wo.Headless = true;
    World world(wo);
    App_Options headless = options;
    headless.Headless = true;
    Add_Standard_Systems(world, headless);
    const int code = game ? game->Check(world, headless) : 0;
    world.Shutdown();
    return code;
}

// What a replay plays: the recording's options in place of the command line's, headless, for
// as many frames as were recorded.
App_Options Replay_Options(const App_Options& given, const Recording& r, const fs::path& file) {
    App_Options o = given;
    o.Headless = true;
    o.Seed = r.Seed;
    o.Seed_Given = true;
    o.Dt = r.Dt;
    o.Dt_Given = true;
    o.Bot = r.Bot;
    o.Bot_Taps_Per_Second = r.Bot_Taps_Per_Second;
    o.Levels = r.Levels;
    o.Bot_Skill = r.Bot_Skill;
    o.Level = r.Level;
    o.Ads = r.Ads;
    o.Frames = r.End_Frame;
    if (r.End_Frame < 0) {
        // A killed run wrote no end: play past its last input long enough for the level end
        // (or the fault) that followed it.
        const long long tail = static_cast<long long>(std::ceil(Replay_Tail_Seconds / r.Dt));
        o.Frames = r.Last_Input_Frame() + tail;
        Log::Info("\"" + file.string() +
                  "\" has no end line (the run was cut short): playing to its last input and " +
                  std::to_string(tail) + " frames more");
    }
    return o;
}

std::FILE* Open_Recording_File(const fs::path& file, std::string& error) {
    std::error_code ec;
    const auto st = fs::symlink_status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        error = "Cannot write the recording to " + Quoted(file) + ": it is not a regular file";
        return nullptr;
    }
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) error = "Cannot write the recording to " + Quoted(file) + ": " + std::strerror(errno);
    return f;
}

}  // namespace

int Run_App(const App_Options& given, App_Game* game) {
    if (given.Check) return Run_Check(given, game);
    std::string error;
    std::optional<Recording> replay;
    if (!given.Replay.empty()) {
        replay = Read_Recording(given.Replay, error);
        if (!replay) {
            Log::Error(error);
            return 1;
        }
    }
    const App_Options options = replay ? Replay_Options(given, *replay, given.Replay) : given;
    const bool screenshot = !options.Screenshot.empty();
    const bool record = !options.Record.empty();
    World_Options wo;
    wo.Assets_Root = options.Assets;
    // A replay keeps everything in memory: it must not touch the player's saves; nor does a
    // designer's one level, which must not start from (or change) a player's progress.
    const bool in_memory = replay || !options.Level.empty();
    if (!in_memory) wo.Data_Dir = options.Data_Dir.empty() ? Default_Data_Dir() : options.Data_Dir;
    wo.Ads = options.Ads;
    // Before the World: a bad folder or screenshot name fails at once, with its own reason,
    // and nothing is drawn for a run that cannot finish.
    if ((!wo.Assets_Root.empty() && !Check_Assets_Folder(wo.Assets_Root, error)) ||
        (!in_memory && !Ready_Data_Folder(wo.Data_Dir, error)) ||
        (screenshot && !Can_Write_Png(options.Screenshot, error))) {
        Log::Error(error);
        return 1;
    }
    std::FILE* record_file = nullptr;
    if (record && !(record_file = Open_Recording_File(options.Record, error))) {
        Log::Error(error);
        return 1;
    }
    // A recording names its seed, so an unseeded run is recorded with the default one.
    const std::uint64_t seed = options.Seed_Given ? options.Seed : Random::Default_Seed;
    if (options.Seed_Given) Random::Seed(options.Seed);
    // A screenshot draws even with no display (SDL's offscreen driver).
    wo.Headless = options.Headless || (!screenshot && !Window_Available());
    if (wo.Headless && !options.Headless) Log::Info("No display: running headless");
    World world(wo);
    // First, so that its input step comes before the UI takes the pointer queue.
    Pointer_Tape* tape = nullptr;
    const std::string replay_store = replay ? replay->Store : std::string();
    if (record)
        tape = &world.Add_System<Pointer_Tape>(record_file, options.Record);
    else if (replay)
        tape = &world.Add_System<Pointer_Tape>(std::move(*replay));
    Add_Standard_Systems(world, options);
    if (replay) {
        tape->Set_Up_Screen(world);
        // Checked when the recording was read.
        Preferences::Of(world).Replace_Values(Preferences::Parse_Store_Text(replay_store).Values);
    }

    Renderer* renderer = world.Get_System<Renderer>();
    if (screenshot && !(renderer && renderer->Ready())) {
        Log::Error("Cannot take a screenshot: no window with an OpenGL ES 3.0 context here");
        world.Shutdown();
        return 1;
    }
    if (record) {
        Recording header;
        header.Seed = seed;
        header.Dt = options.Dt;
        const Screen& screen = Screen::Of(world);
        header.Screen_Width = screen.Width;
        header.Screen_Height = screen.Height;
        header.Bot = options.Bot;
        header.Bot_Taps_Per_Second = options.Bot_Taps_Per_Second;
        header.Levels = options.Levels;
        header.Bot_Skill = options.Bot_Skill;
        header.Level = options.Level;
        header.Ads = options.Ads;
        header.Store = Preferences::Store_Line(Preferences::Of(world).Values());
        tape->Write_Header(header);
        tape->Listen_To_App_Events(world);
    }

    const Scene_Result main = world.Load_Scene_Now(options.Main_Scene);
    if (!main.Ok) {
        Log::Error(main.Error);
        world.Shutdown();
        return 1;
    }
    // Rules the loader cannot know (a level list that must not be empty) stop the run as
    // a load error would, before the first frame.
    Data_Check main_check;
    Check_Scene_Data(world, main.Handle, main_check);
    if (!main_check.Ok()) {
        for (const Data_Problem& p : main_check.Problems()) Log::Error(p.Text());
        world.Shutdown();
        return 1;
    }
    if (game && !game->Begin(world, options)) {
        world.Shutdown();
        return 1;
    }

    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    // A recording replays only at a fixed step: in a window it steps at --dt in real time.
    const bool fixed_step = options.Headless || options.Frames >= 0 || screenshot || record;
    // A window is held to the player's frame-rate cap, with or without vsync (it can be accepted
    // and still not wait); headless runs are not.
    const bool pace = !fixed_step && world.Get_System<Window>();
    Frame_Pacer pacer;
    // A recorded run in a window steps at --dt, held to real time.
    const bool pace_fixed = record && !options.Headless && options.Frames < 0 && !screenshot;
    Image_Data shot;
    auto last = std::chrono::steady_clock::now();
    long long frame = 0;
    int exit_code = 0;
    // One frame; false once the run is over. The desktop loop below and the browser's frame
    // callback both step it.
    const auto step = [&] {
        if (options.Frames >= 0 && frame >= options.Frames) return false;
        if (stop_requested || Quit_Requested(world)) return false;
        float dt = options.Dt;
        if (!fixed_step) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (screenshot && frame + 1 == options.Frames) renderer->Capture_Next_Frame(&shot);
        world.Step(dt);
        ++frame;
        if (game && game->Done(world)) {
            exit_code = game->Exit_Code();
            return false;
        }
        return true;
    };
#ifdef __EMSCRIPTEN__
    // The page drives the frames; this call never returns, and its locals stay where they are.
    Run_Browser_Loop(world, step, [&] {
        if (game) game->End(world);
        world.Shutdown();
    });
#endif
    while (step()) {
        // Headless without a frame count plays in real time, except for the bot, which runs as
        // fast as the machine allows.
        if (options.Headless && options.Frames < 0 && !options.Bot)
            std::this_thread::sleep_for(std::chrono::duration<float>(options.Dt));
        if (pace) {
            const auto now = std::chrono::steady_clock::now();
            const auto wait = pacer.Wait_After_Frame(now, world.Time().Frame_Rate_Cap);
            if (wait > wait.zero()) std::this_thread::sleep_until(now + wait);
        }
        if (pace_fixed) {
            last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(options.Dt));
            // Behind after a hitch: start again from now rather than rush to catch up.
            const auto now = std::chrono::steady_clock::now();
            if (last < now) last = now;
            std::this_thread::sleep_until(last);
        }
    }
    if (game) game->End(world);
    world.Shutdown();
    if (tape && tape->Records() && !tape->Ok()) return 1;
    if (!screenshot) return exit_code;
    if (shot.Rgba.empty()) {
        Log::Error("No screenshot: the run stopped after " + std::to_string(frame) + " of " +
                   std::to_string(options.Frames) + " frames");
        return 1;
    }
    if (!Write_Png(options.Screenshot, shot, error)) {
        Log::Error(error);
        return 1;
    }
    Log::Info("Screenshot of frame " + std::to_string(options.Frames) + " written to " +
              options.Screenshot.string());
    return 0;
}

}  // namespace engine
