#include "engine/ui/ui_systems.h"

#include "engine/platform/screen.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Add_UI_Systems(World& world, const App_Options&) {
    Screen::Of(world);
    UI_System::Of(world);
}

}  // namespace engine
