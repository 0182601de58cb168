/*
 * Three components share one sine swing: each stores its base value in Start, then writes base
 * plus offset in every Update. Anything else that changes the same property after Start is
 * overwritten.
 */
#include "game/util/object_shakers.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

ENGINE_REGISTER_COMPONENT(Object_Position_Shaker);
ENGINE_REGISTER_COMPONENT(Object_Rotate_Shaker);
ENGINE_REGISTER_COMPONENT(Object_Scale_Shaker);

void Object_Shaker_Base::Reflect(engine::Fields& f) {
    f.Field("Animate_Speed", Animate_Speed).Field("Animate_Amount", Animate_Amount);
}

engine::vec3 Object_Shaker_Base::Swing(engine::vec3 base) const {
    // From the base every frame, so the swing never drifts.
    const float s = std::sin(static_cast<float>(World().Time().Time) * Animate_Speed);
    // With the defaults each axis moves up to 0.05 either side of the base, and a cycle takes 2 pi
    // / 8, about 0.79 s.
    return base + s * Animate_Amount;
}

void Object_Position_Shaker::Start() {
    Base_Position = Transform().Local_Position();
}
void Object_Position_Shaker::Update() {
    Transform().Set_Local_Position(Swing(Base_Position));
}

void Object_Rotate_Shaker::Start() {
    Base_Rotation = Transform().Local_Euler_Angles();
}
void Object_Rotate_Shaker::Update() {
    // The amount counts as degrees here, so the default 0.05 barely shows.
    Transform().Set_Local_Euler_Angles(Swing(Base_Rotation));
}

void Object_Scale_Shaker::Start() {
    Base_Scale = Transform().Local_Scale();
}
void Object_Scale_Shaker::Update() {
    Transform().Set_Local_Scale(Swing(Base_Scale));
}
