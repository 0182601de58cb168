#include "game/ui/loading_screen.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Loading_Screen);
