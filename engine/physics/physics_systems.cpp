/*
 * Adds the Physics_World system to a World; the options go unread.
 */
#include "engine/physics/physics_systems.h"

#include "engine/physics/physics_world.h"

namespace engine {

void Add_Physics_Systems(World& world, const App_Options&) {
    world.Add_System<Physics_World>();
}

}  // namespace engine
