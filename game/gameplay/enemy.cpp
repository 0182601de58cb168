#include "game/gameplay/enemy.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Enemy);
