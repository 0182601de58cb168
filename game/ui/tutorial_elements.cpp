#include "game/ui/tutorial_elements.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Tutorial_Elements);
