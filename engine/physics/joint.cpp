/*
 * Registers joints with the Physics_World and builds the Bullet constraint for each kind. Enabling
 * a joint only takes a slot; the physics step calls Make_Constraint once both bodies are in the
 * world, and again after a rebuild of either body has released the joint. Limits are stored in
 * degrees and turned into clamped radians each time a constraint is made, so a changed limit shows
 * only in the next constraint.
 */
#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Hinge_Joint);
ENGINE_REGISTER_COMPONENT(Character_Joint);

namespace {
// Clamps before converting: 270 with a most of 180 gives pi. NaN and infinity give 0.
float Radians_Within(float degrees, float most) {
    if (!std::isfinite(degrees)) return 0.0f;
    return glm::radians(std::clamp(degrees, -most, most));
}
}  // namespace

void Joint::Reflect(Fields& f) {
    f.Field("Connected_Body", Connected_Body).Field("Anchor", Anchor).Field("Axis", Axis);
}

void Joint::On_Enable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Join(*this);
}
void Joint::On_Disable() {
    if (auto* physics = World().Get_System<Physics_World>()) physics->Leave(*this);
}
void Joint::On_Destroy() {
    On_Disable();
}

// False between a body's rebuild and the next step, although the joint is still enabled.
bool Joint::Holding() const {
    auto* physics = World().Get_System<Physics_World>();
    return physics && physics->Joint_Holding(*this);
}

void Hinge_Joint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f.Field("Low_Limit", Low_Limit).Field("High_Limit", High_Limit);
}

std::unique_ptr<btTypedConstraint> Hinge_Joint::Make_Constraint(btRigidBody& a, btRigidBody& b,
                                                                const btTransform& frame_a,
                                                                const btTransform& frame_b) const {
    // Bullet's hinge turns about the frames' Z: turn X onto Z.
    const btTransform x_to_z(btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frame_a * x_to_z, frame_b * x_to_z);
    const float low = Radians_Within(Low_Limit, 180.0f);
    const float high = Radians_Within(High_Limit, 180.0f);
    // The default -180 to 180 spans 360 degrees, so no limit is set and the hinge turns freely.
    // Limits given the wrong way round are swapped, 10 and -20 becoming -20 to 10, because Bullet
    // reads a low above the high as no limit.
    if (high - low < glm::radians(359.0f)) hinge->setLimit(std::min(low, high), std::max(low, high));
    return hinge;
}

void Character_Joint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f.Field("Swing_Limit", Swing_Limit).Field("Twist_Limit", Twist_Limit);
}

std::unique_ptr<btTypedConstraint> Character_Joint::Make_Constraint(btRigidBody& a, btRigidBody& b,
                                                                    const btTransform& frame_a,
                                                                    const btTransform& frame_b) const {
    // The cone twist constraint twists about the frames' X, where the joint's axis already lies,
    // so the frames go in unturned.
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frame_a, frame_b);
    // The same angle for both swing directions makes the cone round; the sign is dropped, so -45
    // acts as 45.
    const float swing = std::fabs(Radians_Within(Swing_Limit, 180.0f));
    cone->setLimit(swing, swing, std::fabs(Radians_Within(Twist_Limit, 180.0f)));
    return cone;
}

}  // namespace engine
