#include "game/shop/achievement_control.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Achievement_Control);

void Achievement_Control::Unlock_Achievements(engine::Action show_complete) {
    if (show_complete) show_complete();
}
