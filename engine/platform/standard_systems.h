#pragma once
// The engine systems every run of the game has (presentation, audio, saving...), added
// to a World in frame order.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {

void Add_Standard_Systems(World& world, const App_Options& options);
// Whether a window can be opened here at all.
bool Window_Available();
// The player closed the window.
bool Quit_Requested(World& world);

}  // namespace engine
