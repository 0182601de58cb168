/*
 * Registers the hub as a component; its logic is in header templates.
 */
#include "game/util/event_target.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Event_Target);
