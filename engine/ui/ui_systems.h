#pragma once
// The UI event system and canvases.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_UI_Systems(World& world, const App_Options& options);
}  // namespace engine
