#include "game/core/game_elements.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"

void Game_Elements::Reflect(engine::Fields&) {
    // The confetti slot is filled from the scene once its component exists.
}
ENGINE_REGISTER_COMPONENT(Game_Elements);
