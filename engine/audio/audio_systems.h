#pragma once
// The audio device (or its silent recorder) and haptics backends.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Audio_Systems(World& world, const App_Options& options);
}  // namespace engine
