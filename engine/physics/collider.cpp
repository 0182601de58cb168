/*
 * Ties collider components to the Physics_World of their World. Enabling a collider only queues
 * it, and the next physics step builds its shape from the fields as they stand then. Disabling or
 * destroying takes it out at once. The setters store their values first and then ask for a
 * rebuild, because the rebuild reads the fields.
 */
#include "engine/physics/collider.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Box_Collider);
ENGINE_REGISTER_COMPONENT(Sphere_Collider);
ENGINE_REGISTER_COMPONENT(Capsule_Collider);

void Collider::Reflect(Fields& f) {
    f.Field("Center", Center).Field("Is_Trigger", Is_Trigger).Field("Layer", Layer);
}

// A World set up without physics simply has none: its volumes stay out.
void Collider::On_Enable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Join(*this);
}
void Collider::On_Disable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Leave(*this);
}
void Collider::On_Destroy() {
    // Leave does nothing for a collider that is already out, so a destroy after a disable does no
    // harm.
    On_Disable();
}

// Searches from the collider's own object upwards, so the nearest body wins over one further up.
Rigid_Body* Collider::Attached_Body() const {
    // A destroyed body has let go of its colliders even while its object lives on.
    for (const engine::Transform* t = &Game_Object().Transform(); t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (auto* body = dynamic_cast<Rigid_Body*>(c.get()); body && !body->removed_) return body;
    return nullptr;
}

void Collider::Shape_Changed() {
    // Ignored while the collider still waits to join, since joining reads the new values anyway.
    if (auto* physics = World().Get_System<Physics_World>()) physics->Shape_Changed(*this);
}

void Box_Collider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("Size", Size);
}

void Box_Collider::Set_Size(vec3 size) {
    Size = size;
    Shape_Changed();
}

void Sphere_Collider::Set_Radius(float radius) {
    Radius = radius;
    Shape_Changed();
}

void Capsule_Collider::Set_Size(float radius, float height) {
    // Both values are stored before the single rebuild, so no shape is made from a new radius and
    // an old height.
    Radius = radius;
    Height = height;
    Shape_Changed();
}

void Sphere_Collider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("Radius", Radius);
}

std::span<const std::string_view> Enum_Names(Capsule_Direction) {
    // Listed in the order of the enumerators X, Y, Z; keep the two in step.
    static constexpr std::string_view names[] = {"X", "Y", "Z"};
    return names;
}

void Capsule_Collider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("Radius", Radius).Field("Height", Height).Field("Direction", Direction);
}

}  // namespace engine
