#pragma once
// A scene object: name, tag, active flag, transform and components. Objects are made
// and owned by the World; game code holds plain pointers and learns of destruction
// through component callbacks or the object's life token (tweens on its transform).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class World;

struct Scene_Handle {
    int Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(Scene_Handle, Scene_Handle) = default;
};

class Object : public Life_Holder {
  public:
    Object(World& world, std::string name, Scene_Handle scene);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    void Set_Name(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void Set_Tag(std::string tag) { tag_ = std::move(tag); }
    bool Compare_Tag(std::string_view tag) const { return tag_ == tag; }

    bool Active_Self() const { return active_; }
    bool Active_In_Hierarchy() const;
    void Set_Active(bool active);

    engine::Transform& Transform() { return transform_; }
    const engine::Transform& Transform() const { return transform_; }
    World& Scene_World() const { return world_; }
    Scene_Handle Scene() const { return scene_; }
    bool Destroy_Requested() const { return destroy_requested_; }
    // Path from the scene root, "A/B/C", as scene files and error messages write it.
    std::string Path() const;

    template <class T, class... A>
    T& Add_Component(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& Add_Component(std::unique_ptr<Component> c) {
        Component& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // First component of type T (or derived) on this object.
    template <class T>
    T* Get_Component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void Get_Components(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first: this object, then its children in order.
    template <class T>
    T* Get_Component_In_Children(bool include_inactive = false) const {
        if (!include_inactive && !Active_In_Hierarchy()) return nullptr;
        if (T* t = Get_Component<T>()) return t;
        for (const engine::Transform* child : transform_.Children())
            if (T* t = child->Owner().Get_Component_In_Children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void Get_Components_In_Children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !Active_In_Hierarchy()) return;
        Get_Components<T>(out);
        for (const engine::Transform* child : transform_.Children())
            child->Owner().Get_Components_In_Children<T>(out, include_inactive);
    }
    // This object, then its parents, nearest first.
    template <class T>
    T* Get_Component_In_Parent() const {
        for (const engine::Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->Owner().Get_Component<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;
    friend class engine::Transform;  // moves a reparented subtree into its new parent's scene
    void Attach(std::unique_ptr<Component> c);

    World& world_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroy_requested_ = false;
    bool being_destroyed_ = false;
    Scene_Handle scene_;
    engine::Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    size_t index_ = 0;  // slot in the world's object table
};

template <class T>
T* Component::Get_Component() const {
    return object_->Get_Component<T>();
}

}  // namespace engine
