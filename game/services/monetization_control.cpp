#include "game/services/monetization_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Monetization_Control);
