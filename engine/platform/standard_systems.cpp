/*
 * Calls the registration function of each engine area in one fixed sequence, passing the same
 * world and options to all. Services register first and presentation last, so presentation follows
 * the others in hooks they share.
 */
#include "engine/platform/standard_systems.h"

#include "engine/audio/audio_systems.h"
#include "engine/physics/physics_systems.h"
#include "engine/platform/presentation_systems.h"
#include "engine/services/service_systems.h"
#include "engine/tween/tween_systems.h"
#include "engine/ui/ui_systems.h"

namespace engine {

// Frame order inside each hook follows the order added here.
void Add_Standard_Systems(World& world, const App_Options& options) {
    Add_Service_Systems(world, options);
    Add_Audio_Systems(world, options);
    Add_Physics_Systems(world, options);
    Add_Tween_Systems(world, options);
    Add_UI_Systems(world, options);
    Add_Presentation_Systems(world, options);
}

}  // namespace engine
