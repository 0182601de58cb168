#include "engine/audio/audio_systems.h"

namespace engine {
void Add_Audio_Systems(World&, const App_Options&) {}
}  // namespace engine
