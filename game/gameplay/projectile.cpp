/*
 * Edits one beam's local scale and switches its effects. The scale methods return the scale they
 * stored, which lets the duel size the opposing beam from it without reading it back.
 */
#include "game/gameplay/projectile.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/particle_effect.h"

ENGINE_REGISTER_COMPONENT(Projectile);

void Projectile::Reflect(engine::Fields& f) {
    f.Field("Magic_Projectile", Magic_Projectile);
}

void Projectile::Activate_Projectile() {
    if (!Magic_Projectile) return;
    Magic_Projectile->Set_Emitting(true);
    // The list is a member reused between calls; clearing it drops pointers gathered by an earlier
    // activation.
    effects_.clear();
    Magic_Projectile->Game_Object().Get_Components_In_Children(effects_);
    for (engine::Particle_Effect* effect : effects_) effect->Set_Emitting(true);
}

void Projectile::Deactivate_Projectile() {
    // Switches off the whole object, not just the emission, and Activate_Projectile does not
    // switch it back on.
    Game_Object().Set_Active(false);
}

engine::vec3 Projectile::Set_Height_Projectile(float ratio) {
    engine::vec3 scale = Transform().Local_Scale();
    scale.z = ratio > 0.0f ? ratio : 0.0f;
    Transform().Set_Local_Scale(scale);
    return scale;
}

engine::vec3 Projectile::Set_Attack_Scale_Projectile(float h_ratio) {
    engine::vec3 scale = Transform().Local_Scale();
    // Adds to the current depth with no limit at either end; Set_Height_Projectile is the one that
    // stops at 0.
    scale.z += h_ratio;
    Transform().Set_Local_Scale(scale);
    return scale;
}

engine::vec3 Projectile::Set_Init_Scale_Projectile(float h_ratio, float w_ratio) {
    engine::vec3 scale = Transform().Local_Scale();
    // Adds to the existing scale rather than replacing it, so a second call enlarges the beam
    // again.
    scale.y += w_ratio;
    scale.z += h_ratio;
    Transform().Set_Local_Scale(scale);
    return scale;
}
