#include "game/gameplay/camera_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Camera_Control);
