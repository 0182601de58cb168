#include "engine/tween/tween_systems.h"

namespace engine {
void Add_Tween_Systems(World&, const App_Options&) {}
}  // namespace engine
