#include "game/input/input_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Input_Control);
