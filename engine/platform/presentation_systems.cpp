#include "engine/platform/presentation_systems.h"

namespace engine {
void Add_Presentation_Systems(World&, const App_Options&) {}
}  // namespace engine

namespace engine {
bool Window_Available() { return false; }
bool Quit_Requested(World&) { return false; }
}  // namespace engine
