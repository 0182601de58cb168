/*
 * Gives a World the systems that show it, and answers whether a window can open and whether the
 * player closed it. The render scene and the app events are added even when headless; a window run
 * then goes on to Open_Presentation. There the window comes first, because the renderer draws
 * through its GL context.
 */
#include "engine/platform/presentation_systems.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/app_events.h"
#include "engine/platform/window.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace engine {

void Add_Presentation_Systems(World& world, const App_Options& options) {
    world.Add_System<Render_Scene>();
    // Headless too: tests and the game can raise and hear them without a window.
    world.Add_System<App_Events>();
    if (world.Headless()) return;
    Presentation_Config config;
    config.Width = options.Width;
    config.Height = options.Height;
    // A screenshot run hides its window and draws into the renderer's own framebuffer.
    config.Visible = options.Screenshot.empty();
    config.Vsync = options.Vsync;
    config.Offscreen = !options.Screenshot.empty();
    std::string error;
    // A failure is only logged here; callers that must know call Open_Presentation themselves.
    if (!Open_Presentation(world, config, error)) Log::Error(error);
}

bool Open_Presentation(World& world, const Presentation_Config& config, std::string& error) {
    Window_Config wc;
    wc.Width = config.Width;
    wc.Height = config.Height;
    wc.Visible = config.Visible;
    wc.Vsync = config.Vsync;
    Window* window = Window::Open(world, wc, error);
    if (!window) return false;
    Renderer& renderer = world.Add_System<Renderer>(Renderer_Options{config.Offscreen});
    if (!renderer.Init(error)) {
        error = "cannot set up the renderer: " + error;
        renderer.Release_Gl();
        return false;
    }
    renderer.Prepare(world);
    return true;
}

bool Window_Available() {
    // Probed once per process; later calls return the stored answer.
    static const bool available = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        // SDL falls back to drivers with no screen; those count only when asked for.
        const bool screenless =
            driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        const bool ok = driver && (!screenless || (chosen && *chosen));
        // Comes after the comparisons, since the driver's name belongs to the subsystem. SDL
        // counts these starts, so a window already open keeps its video.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return ok;
    }();
    return available;
}

bool Quit_Requested(World& world) {
    // A headless World has no Window, so it reports false.
    const Window* w = world.Get_System<Window>();
    return w && w->Quit_Requested();
}

}  // namespace engine
