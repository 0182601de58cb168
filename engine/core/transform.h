#pragma once
// Position, rotation and scale of an object relative to its parent, with the parent
// link and the ordered children. World values are computed from the parent chain.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Object;
struct Scene_Handle;

class Transform {
  public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& Owner() const { return owner_; }

    vec3 Local_Position() const { return position_; }
    quat Local_Rotation() const { return rotation_; }
    vec3 Local_Scale() const { return scale_; }
    vec3 Local_Euler_Angles() const;
    void Set_Local_Position(vec3 p) { position_ = p; }
    void Set_Local_Rotation(quat q);
    void Set_Local_Scale(vec3 s) { scale_ = s; }
    // Keeps the angles as given, so repeated small turns accumulate past 180 degrees.
    void Set_Local_Euler_Angles(vec3 degrees);

    vec3 Position() const;
    quat Rotation() const;
    vec3 Lossy_Scale() const;
    vec3 Euler_Angles() const { return Euler_From_Quat(Rotation()); }
    void Set_Position(vec3 world_position);
    void Set_Rotation(quat world_rotation);
    void Set_Euler_Angles(vec3 degrees) { Set_Rotation(Quat_From_Euler(degrees)); }

    vec3 Forward() const { return Rotation() * Vec3_Forward; }
    vec3 Right() const { return Rotation() * Vec3_Right; }
    vec3 Up() const { return Rotation() * Vec3_Up; }

    glm::mat4 Local_Matrix() const;
    glm::mat4 World_From_Local() const;
    glm::mat4 Local_From_World() const { return glm::inverse(World_From_Local()); }
    vec3 Transform_Point(vec3 local_point) const;
    vec3 Inverse_Transform_Point(vec3 world_point) const;
    vec3 Transform_Direction(vec3 local_direction) const { return Rotation() * local_direction; }

    void Look_At(vec3 world_target, vec3 world_up = Vec3_Up);

    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    int Child_Count() const { return static_cast<int>(children_.size()); }
    Transform* Child(int index) const { return children_[static_cast<size_t>(index)]; }
    int Sibling_Index() const;
    // Keeps the world pose when asked to, as a designer dragging an object in a tree expects.
    // The object and its subtree move into the new parent's scene; a cycle is refused.
    void Set_Parent(Transform* parent, bool keep_world_pose = true);
    bool Is_Child_Of(const Transform& other) const;
    // By name among direct children; "a/b" walks down.
    Transform* Find(std::string_view path) const;

  private:
    friend class World;
    static void Move_To_Scene(Transform& t, Scene_Handle scene);
    Object& owner_;
    vec3 position_{0.0f};
    quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 scale_{1.0f};
    vec3 euler_hint_{0.0f};
    bool euler_hint_valid_ = true;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
