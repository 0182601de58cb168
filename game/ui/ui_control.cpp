#include "game/ui/ui_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(UI_Control);
