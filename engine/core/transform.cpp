/*
 * Keeps local poses and derives world matrix, rotation and scale from the parent chain on demand.
 * Setters change the local values and mark the subtree dirty; the next world read calls Rebuild,
 * which refreshes the parent first. World-space setters convert into the parent's space and go
 * through the local setters. Set_Parent updates the child lists, the scene's root list and the
 * activation state together.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

vec3 Transform::Local_Euler_Angles() const {
    return euler_hint_valid_ ? euler_hint_ : Euler_From_Quat(rotation_);
}
void Transform::Set_Local_Rotation(quat q) {
    rotation_ = q;
    // The old angles no longer describe this rotation, so Local_Euler_Angles computes them from
    // the quaternion until angles are set again.
    euler_hint_valid_ = false;
    Mark_Dirty();
}
void Transform::Set_Local_Euler_Angles(vec3 degrees) {
    rotation_ = Quat_From_Euler(degrees);
    euler_hint_ = degrees;
    euler_hint_valid_ = true;
    Mark_Dirty();
}

void Transform::Mark_Subtree_Dirty() {
    // The flag goes up before the watcher runs, so a watcher that reads the pose gets a rebuilt
    // one. Children are marked afterwards even if that read has already cleaned this transform.
    dirty_ = true;
    ++change_count_;
    if (watcher_) watcher_->Transform_Moved(*this, watch_cookie_);
    for (Transform* c : children_) c->Mark_Dirty();
}
void Transform::Rebuild() const {
    if (parent_) {
        // Refreshes up to the root before using the parent's caches. A clean transform therefore
        // has clean parents, which the early stop in Mark_Dirty relies on.
        parent_->Refresh();
        world_ = parent_->world_ * Local_Matrix();
        world_rotation_ = parent_->world_rotation_ * rotation_;
        lossy_scale_ = parent_->lossy_scale_ * scale_;
    } else {
        world_ = Local_Matrix();
        world_rotation_ = rotation_;
        lossy_scale_ = scale_;
    }
    dirty_ = false;
    inverse_valid_ = false;
}
glm::mat4 Transform::Local_From_World() const {
    Refresh();
    // Kept apart from the world matrix: most transforms are only ever drawn, never placed in
    // world space, and need no inverse.
    if (!inverse_valid_) {
        local_from_world_ = glm::inverse(world_);
        inverse_valid_ = true;
    }
    return local_from_world_;
}

glm::mat4 Transform::Local_Matrix() const {
    // Translate * rotate * scale, written out: it is rebuilt for every moved object each frame.
    const glm::mat3 r = glm::mat3_cast(rotation_);
    return glm::mat4(vec4(r[0] * scale_.x, 0.0f), vec4(r[1] * scale_.y, 0.0f), vec4(r[2] * scale_.z, 0.0f),
                     vec4(position_, 1.0f));
}
void Transform::Set_Position(vec3 world_position) {
    Set_Local_Position(parent_ ? parent_->Inverse_Transform_Point(world_position) : world_position);
}
void Transform::Set_Rotation(quat world_rotation) {
    Set_Local_Rotation(parent_ ? glm::inverse(parent_->Rotation()) * world_rotation : world_rotation);
}
vec3 Transform::Transform_Point(vec3 local_point) const {
    return vec3(World_From_Local() * vec4(local_point, 1.0f));
}
vec3 Transform::Inverse_Transform_Point(vec3 world_point) const {
    return vec3(Local_From_World() * vec4(world_point, 1.0f));
}
void Transform::Look_At(vec3 world_target, vec3 world_up) {
    const vec3 direction = world_target - Position();
    // A target on the object itself has no direction: keep the rotation.
    if (glm::dot(direction, direction) < 1e-12f) return;
    Set_Rotation(Look_Rotation(direction, world_up));
}

int Transform::Sibling_Index() const {
    if (!parent_) return owner_.Scene_World().Root_Index(owner_);
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::Move_To_Scene(Transform& t, Scene_Handle scene) {
    t.owner_.scene_ = scene;
    for (Transform* c : t.children_) Move_To_Scene(*c, scene);
}

// Starts at this transform, so it is also true for itself; Set_Parent relies on that to refuse an
// object as its own parent.
bool Transform::Is_Child_Of(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void Transform::Set_Parent(Transform* parent, bool keep_world_pose) {
    if (parent == parent_ || (parent && parent->Is_Child_Of(*this))) return;
    // Read through the old parent before the link changes. The reads also leave this transform
    // clean, so Mark_Dirty below does not stop here.
    const vec3 world_pos = Position();
    const quat world_rot = Rotation();
    const vec3 world_scale = Lossy_Scale();
    const bool was_active = owner_.Active_In_Hierarchy();
    World& world = owner_.Scene_World();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        world.Remove_Root(owner_);
    }
    parent_ = parent;
    Mark_Dirty();
    if (parent_) {
        parent_->children_.push_back(this);
        // A child lives in its parent's scene, so it unloads with it and is found by its paths.
        if (parent_->owner_.scene_ != owner_.scene_) Move_To_Scene(*this, parent_->owner_.scene_);
    } else {
        world.Add_Root(owner_);
    }
    if (keep_world_pose) {
        Set_Position(world_pos);
        Set_Rotation(world_rot);
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        const vec3 ps = parent_ ? parent_->Lossy_Scale() : vec3(1.0f);
        Set_Local_Scale(world_scale / ps);
    }
    // Last, because the hooks this may run must find links, scene and pose already settled.
    world.Hierarchy_Activation_Changed(owner_, was_active);
}

// An empty path gives this transform, and "a/" gives the same as "a". At each level the first
// child with the name is taken, with no return to a later namesake if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* c : at->children_) {
            if (c->owner_.Name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

}  // namespace engine
