/*
 * Holds the component types in two tables: one from name to record, one from C++ type to name, so
 * a search by type ends in a search by name.
 */
#include "engine/core/component_registry.h"

#include <map>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine::Component_Registry {
namespace {
struct Tables {
    std::map<std::string, Component_Type, std::less<>> by_name;
    std::unordered_map<std::type_index, std::string> by_type;
};
// Built on first use, because registrations run from static objects whose order across source
// files is not fixed.
Tables& Get() {
    static Tables tables;
    return tables;
}
}  // namespace

void Add(Component_Type type) {
    Tables& t = Get();
    if (t.by_name.count(type.Name)) {
        Log::Error("component type registered twice: " + type.Name);
        return;
    }
    t.by_type.emplace(type.Type, type.Name);
    // Copied first, since type is moved from in the same call.
    std::string name = type.Name;
    t.by_name.emplace(std::move(name), std::move(type));
}
const Component_Type* Find(std::string_view name) {
    const Tables& t = Get();
    auto it = t.by_name.find(name);
    return it == t.by_name.end() ? nullptr : &it->second;
}
const Component_Type* Find(std::type_index type) {
    const Tables& t = Get();
    auto it = t.by_type.find(type);
    return it == t.by_type.end() ? nullptr : Find(it->second);
}
}  // namespace engine::Component_Registry
