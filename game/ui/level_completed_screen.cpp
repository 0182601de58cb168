#include "game/ui/level_completed_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Level_Completed_Screen);
