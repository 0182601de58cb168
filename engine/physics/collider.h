#pragma once
// A collision volume: box, sphere or capsule around Center in its object's local space.
// On an object with no rigid body on itself or an ancestor the volume is static, yet it
// follows its object when the object moves (a trap swung by a tween). Under a rigid body,
// every enabled collider of the body's object and its descendants forms one compound
// shape. A trigger pushes nothing; it reports enter and exit, once per pair, after the
// step, to the components of its object (and of its body's object) and of the other side.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Rigid_Body;

class Collider : public Component {
  public:
    vec3 Center{0.0f};
    bool Is_Trigger = false;
    // A layer name of the world's layer matrix (Physics_Settings); unknown names log once
    // and use "Default".
    std::string Layer = "Default";

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

    // The body this volume belongs to, or null for a static volume.
    Rigid_Body* Attached_Body() const;
    // Center, Is_Trigger or Layer written while in the world take effect through this.
    void Refresh_Shape() { Shape_Changed(); }

  protected:
    // Shape details changed (size, radius): rebuilds the shape when joined.
    void Shape_Changed();

    // True while the volume is in the physics world: live, its body too if it has one, and
    // since the first physics step after it became live.
    bool In_Physics_World() const { return physics_slot_ >= 0; }

  private:
    friend class Physics_World;
    int physics_slot_ = -1;
};

class Box_Collider : public Collider {
  public:
    vec3 Size{1.0f};  // full extents, local units
    void Reflect(Fields& f) override;
    void Set_Size(vec3 size);
};

class Sphere_Collider : public Collider {
  public:
    float Radius = 0.5f;
    void Reflect(Fields& f) override;
    void Set_Radius(float radius);
};

enum class Capsule_Direction { X, Y, Z };
std::span<const std::string_view> Enum_Names(Capsule_Direction);

class Capsule_Collider : public Collider {
  public:
    float Radius = 0.5f;
    float Height = 2.0f;  // end to end, caps included
    Capsule_Direction Direction = Capsule_Direction::Y;
    void Reflect(Fields& f) override;
    void Set_Size(float radius, float height);
};

}  // namespace engine
