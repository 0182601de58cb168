/*
 * Registers Screen, with room for 64 pending pointer events, and then UI_System.
 */
#include "engine/ui/ui_systems.h"

#include "engine/platform/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Add_UI_Systems(World& world, const App_Options&) {
    world.Add_System<Screen>().Pending_Pointers().reserve(64);
    world.Add_System<UI_System>(world);
}

}  // namespace engine
