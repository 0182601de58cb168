#include "game/gameplay/finishline_controller.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(FinishLine_Controller);
