#include "engine/services/service_systems.h"

namespace engine {
void Add_Service_Systems(World&, const App_Options&) {}
}  // namespace engine
