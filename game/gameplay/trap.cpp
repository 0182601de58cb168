/*
 * Reflects a trap's volumes and ball cost, and disables those volumes together, skipping null
 * entries.
 */
#include "game/gameplay/trap.h"

#include "engine/core/fields.h"
#include "engine/physics/collider.h"

void Trap::Reflect(engine::Fields& f) {
    f.Field("_colliders", _colliders).Field("LosingBall_Amount", LosingBall_Amount);
}

void Trap::SetCollidersFalse() {
    for (engine::Collider* c : _colliders)
        if (c) c->Set_Enabled(false);
}
