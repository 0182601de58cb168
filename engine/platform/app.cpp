#include "engine/platform/app.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/standard_systems.h"
#include "engine/platform/window.h"
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

volatile std::sig_atomic_t stop_requested = 0;
void On_Signal(int) {
    stop_requested = 1;
}

template <class T>
bool Parse_Number(std::string_view s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        const std::string copy(s);
        out = static_cast<T>(std::strtod(copy.c_str(), &end));
        return !copy.empty() && end && *end == '\0';
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

std::string App_Usage() {
    return "usage: runner [--headless] [--frames N] [--dt SECONDS] [--seed N] [--assets DIR] [--data-dir "
           "DIR] "
           "[--size WIDTHxHEIGHT] [--screenshot FILE]";
}

std::optional<App_Options> Parse_App_Options(std::span<char* const> args, std::string& error) {
    App_Options o;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.Headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Frames) || o.Frames < 0) {
                error = "--frames takes a whole number of frames, got \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Dt) || !(o.Dt > 0.0f) || o.Dt > 1.0f) {
                error = "--dt takes seconds between 0 and 1, got \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!Parse_Number(v, o.Seed)) {
                error = "--seed takes a whole number, got \"" + std::string(v) + "\"";
                return std::nullopt;
            }
            o.Seed_Given = true;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.Assets = std::filesystem::path(v);
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.Data_Dir = std::filesystem::path(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.Screenshot = std::filesystem::path(v);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const size_t x = v.find('x');
            if (x == std::string_view::npos || !Parse_Number(v.substr(0, x), o.Width) ||
                !Parse_Number(v.substr(x + 1), o.Height) || o.Width < 1 || o.Height < 1 || o.Width > 16384 ||
                o.Height > 16384) {
                error = "--size takes WIDTHxHEIGHT in pixels, got \"" + std::string(v) + "\"";
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            error = App_Usage();
            return std::nullopt;
        } else {
            error = "unknown option \"" + std::string(a) + "\"";
            return std::nullopt;
        }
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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / Game_Folder_Name;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / Game_Folder_Name;
    return std::filesystem::current_path() / Game_Folder_Name;
}

std::filesystem::path Default_Assets_Dir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside / "scenes")) return beside;
    }
    return RUNNER_SOURCE_ASSETS;
}

int Run_App(const App_Options& options) {
    if (options.Seed_Given) Random::Seed(options.Seed);
    const bool screenshot = !options.Screenshot.empty();
    World_Options wo;
    wo.Assets_Root = options.Assets;
    wo.Data_Dir = options.Data_Dir.empty() ? Default_Data_Dir() : options.Data_Dir;
    // A screenshot draws even with no display (SDL's offscreen driver).
    wo.Headless = options.Headless || (!screenshot && !Window_Available());
    if (wo.Headless && !options.Headless) Log::Info("No display: running headless");
    World world(wo);
    Add_Standard_Systems(world, options);

    Renderer* renderer = world.Get_System<Renderer>();
    if (screenshot && !(renderer && renderer->Ready())) {
        Log::Error("Cannot take a screenshot: no window with an OpenGL ES 3.0 context here");
        world.Shutdown();
        return 1;
    }

    const Scene_Result main = world.Load_Scene_Now(options.Main_Scene);
    if (!main.Ok) {
        Log::Error(main.Error);
        world.Shutdown();
        return 1;
    }

    std::signal(SIGINT, On_Signal);
    std::signal(SIGTERM, On_Signal);
    const bool fixed_step = options.Headless || options.Frames >= 0 || screenshot;
    const Window* window = world.Get_System<Window>();
    // Without vsync a window would spin; hold it near the display's usual rate.
    const bool pace = !fixed_step && !(window && window->Vsync());
    constexpr std::chrono::duration<double> paced_frame(1.0 / 60.0);
    Image_Data shot;
    auto last = std::chrono::steady_clock::now();
    long long frame = 0;
    for (; options.Frames < 0 || frame < options.Frames; ++frame) {
        if (stop_requested || Quit_Requested(world)) break;
        float dt = options.Dt;
        if (!fixed_step) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (screenshot && frame + 1 == options.Frames) renderer->Capture_Next_Frame(&shot);
        world.Step(dt);
        if (options.Headless && options.Frames < 0)
            std::this_thread::sleep_for(std::chrono::duration<float>(options.Dt));
        if (pace) std::this_thread::sleep_until(last + paced_frame);
    }
    world.Shutdown();
    if (!screenshot) return 0;
    if (shot.Rgba.empty()) {
        Log::Error("No screenshot: the run stopped after " + std::to_string(frame) + " of " +
                   std::to_string(options.Frames) + " frames");
        return 1;
    }
    std::string error;
    if (!Write_Png(options.Screenshot, shot, error)) {
        Log::Error(error);
        return 1;
    }
    Log::Info("Screenshot of frame " + std::to_string(options.Frames) + " written to " +
              options.Screenshot.string());
    return 0;
}

}  // namespace engine
