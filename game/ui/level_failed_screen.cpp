#include "game/ui/level_failed_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Level_Failed_Screen);
