#include "game/gameplay/projectile_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "game/gameplay/projectile.h"

ENGINE_REGISTER_COMPONENT(Projectile_Control);

void Projectile_Control::Reflect(engine::Fields& f) {
    f.Field("Player_Project", Player_Project).Field("Enemy_Project", Enemy_Project);
}
