#include "game/services/analytics_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Analytics_Control);
