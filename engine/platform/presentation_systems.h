#pragma once
// Window, input from the platform, renderer.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Presentation_Systems(World& world, const App_Options& options);
}  // namespace engine

namespace engine {
// Whether a window can be opened here at all.
bool Window_Available();
// The player closed the window.
bool Quit_Requested(World& world);
}  // namespace engine
