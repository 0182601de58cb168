#pragma once
// Plain records (types with a Reflect member) to and from JSON, using their declared fields.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::ordered_json;

// What a JSON value read into a field needs beyond the value itself.
struct Json_Read_Context {
    std::string File;              // for messages
    std::string Object_Path;       // for messages
    std::string Owner;             // component type, for messages
    class World* World = nullptr;  // references resolve only when set
    Scene_Handle Scene;
    std::filesystem::path Assets_Root;
    bool Reject_Unknown = true;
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

Json Write_Fields(void (*reflect)(void*, Fields&), void* target);

template <Record T>
Json To_Json(T& record) {
    return Write_Fields([](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); }, &record);
}

}  // namespace engine
