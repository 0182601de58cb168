#include "engine/platform/standard_systems.h"

namespace engine {

void Add_Standard_Systems(World&, const App_Options&) {}
bool Window_Available() { return false; }
bool Quit_Requested(World&) { return false; }

}  // namespace engine
