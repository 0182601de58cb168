#include "game/gameplay/projectile.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Projectile);
