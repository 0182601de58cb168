#include "game/shop/achievement_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Achievement_Control);
