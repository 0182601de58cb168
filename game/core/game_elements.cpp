/*
 * Exposes the confetti link as a scene field and registers the component type.
 */
#include "game/core/game_elements.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "game/ui/confetti_control.h"

void Game_Elements::Reflect(engine::Fields& f) {
    f.Field("Confetti_Control", Confetti_Control);
}
ENGINE_REGISTER_COMPONENT(Game_Elements);
