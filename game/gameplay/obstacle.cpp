/*
 * Registers the obstacle types; the three derived ones inherit Reflect and so expose the same
 * LosingBall_Amount field.
 */
#include "game/gameplay/obstacle.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"

ENGINE_REGISTER_COMPONENT(Obstacle);
ENGINE_REGISTER_COMPONENT(Heavy_Obstacle);
ENGINE_REGISTER_COMPONENT(Light_Obstacle);
ENGINE_REGISTER_COMPONENT(Medium_Obstacle);

void Obstacle::Reflect(engine::Fields& f) {
    f.Field("LosingBall_Amount", LosingBall_Amount);
}
