/*
 * Ties an object's body settings to a Bullet body held only while the physics world has it. The
 * lifecycle hooks join and leave that world, and a null body_ marks the time outside it:
 * velocities then read zero, the pose comes from the object's transform, and pushes are dropped. A
 * kinematic body ignores velocities, impulses and sleep calls as well. Set_Kinematic and
 * Set_Use_Gravity hand their change to the world through Body_Changed.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_shapes.h"
#include "engine/physics/physics_world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigid_Body);

void Rigid_Body::Reflect(Fields& f) {
    f.Field("Mass", Mass)
        .Field("Is_Kinematic", Is_Kinematic)
        .Field("Use_Gravity", Use_Gravity)
        .Field("Drag", Drag)
        .Field("Angular_Drag", Angular_Drag)
        .Field("Interpolate", Interpolate);
}

// A World set up without physics simply has none: the body stays out.
void Rigid_Body::On_Enable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Join(*this);
}
void Rigid_Body::On_Disable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Leave(*this);
}
void Rigid_Body::On_Destroy() {
    // Raised first, so the flag already reads true during both calls below; the body leaves the
    // world before its colliders are handed on.
    removed_ = true;
    if (auto* physics = World().Get_System<Physics_World>()) {
        physics->Leave(*this);
        physics->Body_Removed(*this);
    }
}

vec3 Rigid_Body::Velocity() const {
    return body_ ? To_Vec3(body_->getLinearVelocity()) : vec3(0.0f);
}
vec3 Rigid_Body::Angular_Velocity() const {
    return body_ ? To_Vec3(body_->getAngularVelocity()) : vec3(0.0f);
}

// Bullet leaves a sleeping body asleep when its velocity is set or it is pushed: wake it.
void Rigid_Body::Set_Velocity(vec3 velocity) {
    if (!body_ || Is_Kinematic) return;
    body_->setLinearVelocity(To_Bt(velocity));
    body_->activate(true);
}
void Rigid_Body::Set_Angular_Velocity(vec3 velocity) {
    if (!body_ || Is_Kinematic) return;
    body_->setAngularVelocity(To_Bt(velocity));
    body_->activate(true);
}
void Rigid_Body::Add_Impulse(vec3 impulse) {
    if (!body_ || Is_Kinematic) return;
    body_->applyCentralImpulse(To_Bt(impulse));
    body_->activate(true);
}
void Rigid_Body::Add_Impulse_At(vec3 impulse, vec3 world_point) {
    if (!body_ || Is_Kinematic) return;
    // Bullet wants the offset from the centre of mass, not a world point: a push at x = 5 on a
    // body centred at x = 3 passes 2.
    body_->applyImpulse(To_Bt(impulse), To_Bt(world_point) - body_->getCenterOfMassPosition());
    body_->activate(true);
}

void Rigid_Body::Set_Kinematic(bool kinematic) {
    if (kinematic == Is_Kinematic) return;
    Is_Kinematic = kinematic;
    // Outside the world there is no Bullet body to update, so only the field changes.
    if (body_) Physics_World::Of(World()).Body_Changed(*this);
}
void Rigid_Body::Set_Use_Gravity(bool use_gravity) {
    if (use_gravity == Use_Gravity) return;
    Use_Gravity = use_gravity;
    if (body_) Physics_World::Of(World()).Body_Changed(*this);
}

bool Rigid_Body::Is_Sleeping() const {
    return body_ && !Is_Kinematic && !body_->isActive();
}
void Rigid_Body::Wake_Up() {
    if (body_ && !Is_Kinematic) body_->activate(true);
}
void Rigid_Body::Sleep() {
    if (!body_ || Is_Kinematic) return;
    // A sleeping body is at rest: waking it must not bring back an old velocity.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

vec3 Rigid_Body::Position() const {
    vec3 p;
    quat q;
    // p is read only when Body_Pose succeeds; a null body_ skips the world lookup altogether.
    return body_ && Physics_World::Of(World()).Body_Pose(*this, p, q) ? p : Transform().Position();
}
quat Rigid_Body::Rotation() const {
    vec3 p;
    quat q;
    return body_ && Physics_World::Of(World()).Body_Pose(*this, p, q) ? q : Transform().Rotation();
}

}  // namespace engine
