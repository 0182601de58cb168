/*
 * Passes a component's requests on to its object and, through that, to the World, which runs the
 * routines. Calls that go this way need the component to be attached, as object_ starts out null.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

engine::Transform& Component::Transform() const {
    return object_->Transform();
}
engine::World& Component::World() const {
    return object_->Scene_World();
}

void Component::Set_Enabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before the World is told, so that it sees the new value.
    enabled_ = enabled;
    World().Component_Enabled_Changed(*this);
}

std::string_view Component::Type_Name() const {
    // typeid on *this gives the most derived type.
    if (const Component_Type* t = Component_Registry::Find(std::type_index(typeid(*this)))) return t->Name;
    return typeid(*this).name();
}

Routine_Handle Component::Start_Routine(Routine routine) {
    return World().Start_Routine(*this, std::move(routine));
}
void Component::Stop_Routine(Routine_Handle handle) {
    World().Stop_Routine(handle);
}
void Component::Stop_All_Routines() {
    World().Stop_Routines_Of(*this);
}

}  // namespace engine
