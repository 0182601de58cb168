#include "engine/platform/screen.h"

#include "engine/core/world.h"

namespace engine {

Screen& Screen::Of(World& world) {
    if (Screen* s = world.Get_System<Screen>()) return *s;
    Screen& s = world.Add_System<Screen>();
    s.Pending_Pointers().reserve(64);
    return s;
}

}  // namespace engine
