#pragma once
// Window, input from the platform, renderer.
#include <string>

#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {

struct Presentation_Config {
    int Width = 540;
    int Height = 960;
    bool Visible = true;
    bool Vsync = true;
    // Draw into the renderer's own framebuffer (screenshots, tests).
    bool Offscreen = false;
};

// Adds nothing to a headless World; otherwise a window and the renderer, logging why
// when they cannot be made.
void Add_Presentation_Systems(World& world, const App_Options& options);
// A window with its GL context and a renderer drawing into it; false with the reason.
bool Open_Presentation(World& world, const Presentation_Config& config, std::string& error);

// Whether a window can be opened here at all: a display, or a video driver the user named.
bool Window_Available();
// The player closed the window.
bool Quit_Requested(World& world);

}  // namespace engine
