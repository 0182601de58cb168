#include "engine/platform/screen.h"

#include "engine/core/world.h"

namespace engine {

Screen& Screen::Of(World& world) {
    if (Screen* s = world.Get_System<Screen>()) return *s;
    return world.Stand_In_System<Screen>("Screen");
}

}  // namespace engine
