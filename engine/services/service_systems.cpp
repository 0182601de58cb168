#include "engine/services/service_systems.h"

#include "engine/services/ad_provider.h"
#include "engine/services/analytics.h"
#include "engine/services/preferences.h"

namespace engine {

// Each on the World's data folder; with none they keep everything in memory.
void Add_Service_Systems(World& world, const App_Options&) {
    const auto& dir = world.Options().Data_Dir;
    world.Add_System<Preferences>(dir);
    world.Add_System<Analytics>(dir);
    world.Add_System<Ad_Slot>();
}

}  // namespace engine
