#include "engine/ui/ui_systems.h"

namespace engine {
void Add_UI_Systems(World&, const App_Options&) {}
}  // namespace engine
