/*
 * Adds the tween runner to the World with its default settings.
 */
#include "engine/tween/tween_systems.h"

#include "engine/tween/tween_runner.h"

namespace engine {

void Add_Tween_Systems(World& world, const App_Options&) {
    world.Add_System<Tween_Runner>();
}

}  // namespace engine
