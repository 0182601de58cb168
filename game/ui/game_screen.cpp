#include "game/ui/game_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Game_Screen);
