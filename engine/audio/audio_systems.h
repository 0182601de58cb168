#pragma once
// The audio output (the SDL device, or the silent recorder headless or when no device
// opens) and the haptics backend (controller rumble, or the recorder headless).
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_Audio_Systems(World& world, const App_Options& options);
}  // namespace engine
