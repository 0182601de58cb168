/*
 * Adds a small turn to the object's local Euler angles every frame.
 */
#include "game/util/object_rotator.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

ENGINE_REGISTER_COMPONENT(Object_Rotator);

void Object_Rotator::Reflect(engine::Fields& f) {
    f.Field("Rotation", Rotation);
}

void Object_Rotator::Update() {
    engine::Transform& t = Transform();
    // Scaling by the frame time makes the rate independent of frame rate: 90 degrees per second
    // over 0.02 s adds 1.8.
    t.Set_Local_Euler_Angles(t.Local_Euler_Angles() + Rotation * World().Time().Delta_Time);
}
