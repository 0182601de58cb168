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

  protected:
    // Shape details changed (size, radius): rebuilds the shape when joined.
    void Shape_Changed();

  private:
    friend class Physics_World;
    int physics_slot_ = -1;
};

class Box_Collider : public Collider {
  public:
    vec3 Size{1.0f};  // full extents, local units
    void Reflect(Fields& f) override;
};

class Sphere_Collider : public Collider {
  public:
    float Radius = 0.5f;
    void Reflect(Fields& f) override;
};

enum class Capsule_Direction { X, Y, Z };
std::span<const std::string_view> Enum_Names(Capsule_Direction);

class Capsule_Collider : public Collider {
  public:
    float Radius = 0.5f;
    float Height = 2.0f;  // end to end, caps included
    Capsule_Direction Direction = Capsule_Direction::Y;
    void Reflect(Fields& f) override;
};

}  // namespace engine
