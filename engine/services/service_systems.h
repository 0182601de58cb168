#pragma once
// Preferences store, analytics sink.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Service_Systems(World& world, const App_Options& options);
}  // namespace engine
