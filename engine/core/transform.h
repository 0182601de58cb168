#pragma once
// Position, rotation and scale of an object relative to its parent, with the parent
// link and the ordered children. World values come from the parent chain and are cached
// until the pose of this transform or of any parent changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Object;
struct Scene_Handle;
class Transform;

// Told when a watched transform's world pose may have changed. It hears once per change that
// follows a read of the pose, so a watcher that reads the pose when it acts sees every move.
class Transform_Watcher {
  public:
    virtual void Transform_Moved(Transform& transform, int cookie) = 0;

  protected:
    ~Transform_Watcher() = default;
};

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
    void Set_Local_Position(vec3 p) {
        position_ = p;
        Mark_Dirty();
    }
    void Set_Local_Rotation(quat q);
    void Set_Local_Scale(vec3 s) {
        scale_ = s;
        Mark_Dirty();
    }
    // Keeps the angles as given, so repeated small turns accumulate past 180 degrees.
    void Set_Local_Euler_Angles(vec3 degrees);

    vec3 Position() const { return vec3(World_From_Local()[3]); }
    quat Rotation() const {
        Refresh();
        return world_rotation_;
    }
    vec3 Lossy_Scale() const {
        Refresh();
        return lossy_scale_;
    }
    vec3 Euler_Angles() const { return Euler_From_Quat(Rotation()); }
    void Set_Position(vec3 world_position);
    void Set_Rotation(quat world_rotation);
    void Set_Euler_Angles(vec3 degrees) { Set_Rotation(Quat_From_Euler(degrees)); }

    vec3 Forward() const { return Rotation() * Vec3_Forward; }
    vec3 Right() const { return Rotation() * Vec3_Right; }
    vec3 Up() const { return Rotation() * Vec3_Up; }

    glm::mat4 Local_Matrix() const;
    glm::mat4 World_From_Local() const {
        Refresh();
        return world_;
    }
    glm::mat4 Local_From_World() const;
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

    // One watcher per transform (the physics world following static volumes); null to stop.
    void Set_Watcher(Transform_Watcher* watcher, int cookie = 0) {
        watcher_ = watcher;
        watch_cookie_ = cookie;
    }
    Transform_Watcher* Watcher() const { return watcher_; }
    int Watch_Cookie() const { return watch_cookie_; }
    // Grows when the transform or a parent moves after its world pose was last read: a pose read
    // just before taking the count still holds while the count stays the same.
    std::uint32_t Change_Count() const { return change_count_; }

  private:
    friend class World;
    static void Move_To_Scene(Transform& t, Scene_Handle scene);
    // A dirty transform's whole subtree is dirty too, so marking stops at the first one that
    // already is: moving a parent every frame, or setting a child in a loop, costs O(1) after
    // the first change. A new transform starts dirty, so World may link it under a parent as is.
    void Mark_Dirty() {
        if (!dirty_) Mark_Subtree_Dirty();
    }
    void Mark_Subtree_Dirty();
    void Refresh() const {
        if (dirty_) Rebuild();
    }
    void Rebuild() const;

    Object& owner_;
    vec3 position_{0.0f};
    quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 scale_{1.0f};
    vec3 euler_hint_{0.0f};
    bool euler_hint_valid_ = true;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Transform_Watcher* watcher_ = nullptr;
    int watch_cookie_ = 0;
    std::uint32_t change_count_ = 0;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 local_from_world_{1.0f};
    mutable quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable vec3 lossy_scale_{1.0f};
    mutable bool dirty_ = true;
    mutable bool inverse_valid_ = false;
};

}  // namespace engine
