#pragma once
// The tween runner: advances every tween once per frame after the late updates.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Tween_Systems(World& world, const App_Options& options);
}  // namespace engine
