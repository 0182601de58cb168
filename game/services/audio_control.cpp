#include "game/services/audio_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Audio_Control);
