#pragma once
// Holds the body on this object to Connected_Body at an anchor, as a ragdoll's limbs are held
// together. Hinge_Joint turns about its axis within limits (an elbow, a knee); Character_Joint
// twists about its axis and swings in a cone around it (a shoulder, a hip, the neck). The two
// bodies do not collide with each other. A joint acts while it is live and both bodies are in
// the physics world; the pose of the two bodies when it is made (or when either body is built
// again) is its rest pose.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class btRigidBody;
class btTypedConstraint;
class btTransform;

namespace engine {

class Rigid_Body;

class Joint : public Component {
  public:
    Ref<Rigid_Body> Connected_Body;
    vec3 Anchor{0.0f};            // in this object's space
    vec3 Axis{1.0f, 0.0f, 0.0f};  // in this object's space

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

    bool In_Physics_World() const { return physics_slot_ >= 0; }
    // True while the joint holds its bodies.
    bool Holding() const;

  protected:
    friend class Physics_World;
    // The Bullet constraint between a and b; the frames put the joint's axis on X.
    virtual std::unique_ptr<btTypedConstraint> Make_Constraint(btRigidBody& a, btRigidBody& b,
                                                               const btTransform& frame_a,
                                                               const btTransform& frame_b) const = 0;

  private:
    int physics_slot_ = -1;
};

class Hinge_Joint : public Joint {
  public:
    float Low_Limit = -180.0f;  // degrees about the axis; the full turn leaves it free
    float High_Limit = 180.0f;
    void Reflect(Fields& f) override;

  protected:
    std::unique_ptr<btTypedConstraint> Make_Constraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};

class Character_Joint : public Joint {
  public:
    float Swing_Limit = 45.0f;  // degrees away from the axis
    float Twist_Limit = 30.0f;  // degrees about it, either way
    void Reflect(Fields& f) override;

  protected:
    std::unique_ptr<btTypedConstraint> Make_Constraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frame_a,
                                                       const btTransform& frame_b) const override;
};

}  // namespace engine
