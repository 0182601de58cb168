#pragma once
// Preferences store, analytics sink and the ad provider slot, kept in the World's data folder.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Service_Systems(World& world, const App_Options& options);
}  // namespace engine
