#include "game/ui/confetti_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Confetti_Control);
