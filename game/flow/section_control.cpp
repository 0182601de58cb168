#include "game/flow/section_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Section_Control);

void Section_Control_Start_Entry(Section_Control*) {}
