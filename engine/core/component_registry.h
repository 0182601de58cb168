#pragma once
// Component types by the names scene files use, with their execution order (lower runs
// creation, enable, start and updates first).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/component.h"

namespace engine {

struct Component_Type {
    std::string Name;
    int Order = 0;
    std::type_index Type;
    std::unique_ptr<Component> (*Create)();
    // Frame_Hook bits: which of Update, Fixed_Update and Late_Update the type overrides.
    std::uint8_t Hooks = Hook_All;
};

namespace Component_Registry {
void Add(Component_Type type);
const Component_Type* Find(std::string_view name);
const Component_Type* Find(std::type_index type);
}  // namespace Component_Registry

template <class T>
struct Component_Registration {
    Component_Registration(const char* name, int order) {
        Component_Registry::Add(Component_Type{
            name, order, std::type_index(typeid(T)),
            []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, Frame_Hooks_Of<T>()});
    }
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT_ORDER(T, ORDER) \
    static const ::engine::Component_Registration<T> engine_registration_##T(#T, ORDER)
#define ENGINE_REGISTER_COMPONENT(T) ENGINE_REGISTER_COMPONENT_ORDER(T, 0)
