#pragma once
// A simulated or kinematic body made of the colliders on its object and descendants.
// A kinematic body follows its object's transform each step; a dynamic body writes its
// pose back after the step (drawn interpolated between steps when Interpolate is on).
// The body joins the physics world when its object becomes active and leaves when the
// object is deactivated or destroyed; no trigger exit is reported for leaving.
#include "engine/core/component.h"
#include "engine/core/math.h"

class btRigidBody;

namespace engine {

class Rigid_Body : public Component {
  public:
    float Mass = 1.0f;
    bool Is_Kinematic = false;
    bool Use_Gravity = true;
    float Drag = 0.0f;           // velocity falls by e^-Drag each second
    float Angular_Drag = 0.05f;  // the same for turning
    bool Interpolate = true;

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

    vec3 Velocity() const;
    void Set_Velocity(vec3 velocity);
    vec3 Angular_Velocity() const;
    void Set_Angular_Velocity(vec3 velocity);
    // An instantaneous change of momentum, at the centre of mass or at a world point.
    void Add_Impulse(vec3 impulse);
    void Add_Impulse_At(vec3 impulse, vec3 world_point);
    void Set_Kinematic(bool kinematic);
    void Set_Use_Gravity(bool use_gravity);
    bool Is_Sleeping() const;
    void Wake_Up();
    void Sleep();
    // The body's pose after the last step (not the interpolated drawing pose).
    vec3 Position() const;
    quat Rotation() const;

    bool In_Physics_World() const { return physics_slot_ >= 0; }

  private:
    friend class Physics_World;
    friend class Collider;
    int physics_slot_ = -1;
    btRigidBody* body_ = nullptr;  // while in the physics world
    bool removed_ = false;         // destroyed: its colliders no longer belong to it
};

}  // namespace engine
