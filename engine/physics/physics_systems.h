#pragma once
// The physics world: stepped in the engine's fixed step.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Physics_Systems(World& world, const App_Options& options);
}  // namespace engine
