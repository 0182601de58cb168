#pragma once
// The engine systems every run of the game has (presentation, audio, saving...), added
// to a World in frame order.
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/presentation_systems.h"

namespace engine {

void Add_Standard_Systems(World& world, const App_Options& options);

}  // namespace engine
