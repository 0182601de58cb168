/*
 * Binds the volumes and ball cost that traps share to named data fields, reports a negative cost,
 * and switches the volumes off on request.
 */
#include "game/gameplay/trap.h"

#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/physics/collider.h"

void Trap::Reflect(engine::Fields& f) {
    f.Field("_colliders", _colliders).Field("LosingBall_Amount", LosingBall_Amount);
}

void Trap::Check_Data(engine::Data_Check& check) const {
    // A negative cost would hand out balls on every touch.
    if (LosingBall_Amount < 0) check.Problem(*this, "LosingBall_Amount", "must not be negative");
}

// The list keeps its entries, so GetColliders still returns the volumes after they are disabled.
void Trap::SetCollidersFalse() {
    for (engine::Collider* c : _colliders)
        if (c) c->Set_Enabled(false);
}
