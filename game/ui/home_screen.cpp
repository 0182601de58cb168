#include "game/ui/home_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Home_Screen);
