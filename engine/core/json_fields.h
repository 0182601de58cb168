#pragma once
// Plain records (types with a Reflect member) to and from JSON, using their declared fields.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Inside a prefab instance, a "@" path whose first segment is the prefab root's name as written
// in the prefab file starts at that instance, whatever the instance is called in the scene.
// Scopes chain outwards (an instance's overrides see their own instance, then the file around it);
// a path that matches none starts at the scene's roots.
struct Reference_Scope {
    std::string_view Root_Name;
    Object* Root = nullptr;
    const Reference_Scope* Outer = nullptr;
};

// What a JSON value read into a field needs beyond the value itself.
struct Json_Read_Context {
    std::string File;              // for messages
    std::string Object_Path;       // for messages
    std::string Owner;             // component type, for messages
    std::string Used_In;           // for messages about a prefab: the scene and instance using it
    class World* World = nullptr;  // references resolve only when set
    Scene_Handle Scene;
    const Reference_Scope* Scope = nullptr;
    std::filesystem::path Assets_Root;
    bool Reject_Unknown = true;
};

// One source of a target's field values: a prefab's component, then each override on top.
struct Json_Layer {
    const Json* Values = nullptr;
    Json_Read_Context Context;
};

// A JSON number as a float; false when it is no number or lies past the range of a float.
bool Float_From_Json(const Json& v, float& out);

// Reads the members of a JSON object into the declared fields of a reflect function.
// Returns false and fills error with the first problem.
bool Read_Fields(const Json& object, void (*reflect)(void*, Fields&), void* target,
                 const Json_Read_Context& ctx, const std::string& field_prefix, std::string& error);

template <Record T>
bool From_Json(const Json& j, T& record, std::string& error, std::string_view what = "record") {
    Json_Read_Context ctx;
    ctx.File = std::string(what);
    return Read_Fields(
        j, [](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); }, &record, ctx, "", error);
}

// Every layer is read in order, so each value is checked and later layers win, field by field
// (records member by member, lists whole). A required reference may be absent or empty in a
// layer that a later one sets; absent from all, it is reported against the first layer.
bool Read_Layered_Fields(std::span<const Json_Layer> layers, void (*reflect)(void*, Fields&), void* target,
                         std::string& error);

Json Write_Fields(void (*reflect)(void*, Fields&), void* target);

template <Record T>
Json To_Json(T& record) {
    return Write_Fields([](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); }, &record);
}

}  // namespace engine
