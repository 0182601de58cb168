#include "engine/services/service_systems.h"

#include "engine/services/ad_provider.h"
#include "engine/services/analytics.h"
#include "engine/services/demo_ad_provider.h"
#include "engine/services/preferences.h"

namespace engine {

// Each on the World's data folder; with none they keep everything in memory.
void Add_Service_Systems(World& world, const App_Options&) {
    const auto& dir = world.Options().Data_Dir;
    world.Add_System<Preferences>(dir);
    world.Add_System<Analytics>(dir);
    Ad_Slot& ads = world.Add_System<Ad_Slot>();
    if (world.Options().Ads == Ad_Mode::Demo) ads.Set_Provider(std::make_unique<Demo_Ad_Provider>(world));
}

}  // namespace engine
