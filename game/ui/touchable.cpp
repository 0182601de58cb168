/*
 * Registers the touch area as a component and adds no behaviour.
 */
#include "game/ui/touchable.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Touchable);
