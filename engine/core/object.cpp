/*
 * Answers questions about an object by walking up its parents, and tells the world after its
 * active flag or its components have changed.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, std::string name, Scene_Handle scene)
    : world_(world), name_(std::move(name)), scene_(scene), transform_(*this) {}

Object::~Object() = default;

bool Object::Active_In_Hierarchy() const {
    for (const engine::Transform* t = &transform_; t; t = t->Parent())
        if (!t->Owner().active_) return false;
    return true;
}

void Object::Set_Active(bool active) {
    if (active == active_) return;
    // Taken before the flag changes, because the world is handed the old effective state.
    const bool was = Active_In_Hierarchy();
    active_ = active;
    world_.Hierarchy_Activation_Changed(*this, was);
}

std::string Object::Path() const {
    std::string path = name_;
    for (const engine::Transform* p = transform_.Parent(); p; p = p->Parent())
        path = p->Owner().Name() + "/" + path;
    return path;
}

void Object::Attach(std::unique_ptr<Component> c) {
    // The owner is set before the world hears of the component, so Get_Component works from then
    // on.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_.Component_Added(*raw);
}

}  // namespace engine
