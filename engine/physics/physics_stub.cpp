// Placeholder bodies so that code written against the physics headers builds; the Bullet
// layer replaces this file.
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// collider.cpp registers these types and defines the same Collider methods, so a program can link
// only one of the two.
ENGINE_REGISTER_COMPONENT(Box_Collider);
ENGINE_REGISTER_COMPONENT(Sphere_Collider);
ENGINE_REGISTER_COMPONENT(Capsule_Collider);
ENGINE_REGISTER_COMPONENT(Rigid_Body);

// The Reflect methods here do real work: they name the fields, so component data keeps its shape
// without a simulation.
void Collider::Reflect(Fields& f) { f.Field("Center", Center).Field("Is_Trigger", Is_Trigger).Field("Layer", Layer); }
// Nothing here changes physics_slot_, so In_Physics_World stays false for an enabled collider.
void Collider::On_Enable() {}
void Collider::On_Disable() {}
void Collider::On_Destroy() {}
// Each collider counts as static, even one under a Rigid_Body.
Rigid_Body* Collider::Attached_Body() const { return nullptr; }
void Collider::Shape_Changed() {}
void Box_Collider::Reflect(Fields& f) { Collider::Reflect(f); f.Field("Size", Size); }
void Sphere_Collider::Reflect(Fields& f) { Collider::Reflect(f); f.Field("Radius", Radius); }
std::span<const std::string_view> Enum_Names(Capsule_Direction) {
    static constexpr std::string_view names[] = {"X", "Y", "Z"};
    return names;
}
void Capsule_Collider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f.Field("Radius", Radius).Field("Height", Height).Field("Direction", Direction);
}

void Rigid_Body::Reflect(Fields& f) {
    f.Field("Mass", Mass).Field("Is_Kinematic", Is_Kinematic).Field("Use_Gravity", Use_Gravity)
        .Field("Drag", Drag).Field("Angular_Drag", Angular_Drag).Field("Interpolate", Interpolate);
}
void Rigid_Body::On_Enable() {}
void Rigid_Body::On_Disable() {}
void Rigid_Body::On_Destroy() {}
// Zero whatever Set_Velocity was given, as the setter drops its value.
vec3 Rigid_Body::Velocity() const { return vec3(0.0f); }
void Rigid_Body::Set_Velocity(vec3) {}
vec3 Rigid_Body::Angular_Velocity() const { return vec3(0.0f); }
void Rigid_Body::Set_Angular_Velocity(vec3) {}
void Rigid_Body::Add_Impulse(vec3) {}
void Rigid_Body::Add_Impulse_At(vec3, vec3) {}
// Unlike the velocity setters, this one and Set_Use_Gravity keep their value in the public field.
void Rigid_Body::Set_Kinematic(bool k) { Is_Kinematic = k; }
void Rigid_Body::Set_Use_Gravity(bool g) { Use_Gravity = g; }
// Still false right after Sleep.
bool Rigid_Body::Is_Sleeping() const { return false; }
void Rigid_Body::Wake_Up() {}
void Rigid_Body::Sleep() {}
// The origin, not the position of the body's object.
vec3 Rigid_Body::Position() const { return vec3(0.0f); }
// The quaternion takes w first, so this is the identity.
quat Rigid_Body::Rotation() const { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

Physics_World& Physics_World::Of(World& world) {
    if (Physics_World* s = world.Get_System<Physics_World>()) return *s;
    return world.Stand_In_System<Physics_World>("Physics_World");
}
void Physics_World::Set_Gravity(vec3) {}
// Fixed: a call to Set_Gravity does not show here.
vec3 Physics_World::Gravity() const { return vec3(0.0f, -9.81f, 0.0f); }
// Unknown names give 0 as well, where the Bullet version answers -1.
int Physics_World::Layer_Index(std::string_view) const { return 0; }
void Physics_World::Set_Layers(std::vector<std::string>) {}
void Physics_World::Set_Layers_Meet(std::string_view, std::string_view, bool) {}
// True even for a pair that Set_Layers_Meet was told to keep apart, and for indices out of range.
bool Physics_World::Layers_Meet(int, int) const { return true; }
size_t Physics_World::Body_Count() const { return 0; }
size_t Physics_World::Collider_Count() const { return 0; }

}  // namespace engine
