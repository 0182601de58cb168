#include "engine/core/scene_loader.h"

#include <algorithm>
#include <optional>

#include "engine/core/component_registry.h"
#include "engine/core/json_fields.h"
#include "engine/core/json_text.h"
#include "engine/core/resource_file.h"

namespace engine {
namespace {

struct Pending_Fields {
    Component* Target;
    const Json* Data;
    std::string Object_Path;
};

class Builder {
  public:
    Builder(World& world, Scene_Handle scene, std::string file)
        : world_(world), scene_(scene), file_(std::move(file)) {}

    bool Build_Object(const Json& j, Object* parent, const std::string& parent_path, size_t index) {
        const std::string where = parent_path.empty()
                                      ? "objects[" + std::to_string(index) + "]"
                                      : parent_path + "/children[" + std::to_string(index) + "]";
        if (!j.is_object()) return Fail(where, "", "expected an object");
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return Fail(where, "name", "every object needs a non-empty string \"name\"");
        const std::string name = j["name"].get<std::string>();
        const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* known[] = {"name",     "tag",   "active",     "position",
                                          "rotation", "scale", "components", "children"};
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
                return Fail(path, it.key(), "unknown field");
        }
        Object& o = world_.Create_Object(name, parent, scene_);
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return Fail(path, "tag", "expected a string");
            o.Set_Tag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return Fail(path, "active", "expected true or false");
            o.Set_Active(j["active"].get<bool>());  // no lifecycle runs inside the batch
        }
        vec3 v;
        if (j.contains("position")) {
            if (!Vec3(j["position"], path, "position", "expected an array of 3 numbers", v)) return false;
            o.Transform().Set_Local_Position(v);
        }
        if (j.contains("rotation")) {
            if (!Vec3(j["rotation"], path, "rotation", "expected an array of 3 numbers (degrees)", v))
                return false;
            o.Transform().Set_Local_Euler_Angles(v);
        }
        if (j.contains("scale")) {
            if (!Vec3(j["scale"], path, "scale", "expected an array of 3 numbers", v)) return false;
            o.Transform().Set_Local_Scale(v);
        }
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) return Fail(path, "components", "expected an array");
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& c = list[i];
                const std::string field = "components[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    return Fail(path, field, "expected an object with a string \"type\"");
                const std::string type = c["type"].get<std::string>();
                const Component_Type* t = Component_Registry::Find(type);
                if (!t) return Fail(path, field + ".type", "unknown component type \"" + type + "\"");
                Component& added = o.Add_Component(t->Create());
                pending_.push_back({&added, &c, path});
            }
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) return Fail(path, "children", "expected an array");
            for (size_t i = 0; i < list.size(); ++i)
                if (!Build_Object(list[i], &o, path, i)) return false;
        }
        return true;
    }

    bool Apply_Fields() {
        for (const Pending_Fields& p : pending_) {
            Json_Read_Context ctx;
            ctx.File = file_;
            ctx.Object_Path = p.Object_Path;
            ctx.Owner = std::string(p.Target->Type_Name());
            ctx.World = &world_;
            ctx.Scene = scene_;
            ctx.Assets_Root = world_.Options().Assets_Root;
            std::string err;
            if (!Read_Fields(
                    *p.Data, [](void* c, Fields& f) { static_cast<Component*>(c)->Reflect(f); }, p.Target,
                    ctx, "", err)) {
                error = err;
                return false;
            }
        }
        return true;
    }

    bool Fail(const std::string& path, const std::string& field, const std::string& message) {
        error = file_ + ": object \"" + path + "\"";
        if (!field.empty()) error += ": field \"" + field + "\"";
        error += ": " + message;
        return false;
    }

    std::string error;

  private:
    bool Vec3(const Json& j, const std::string& path, const std::string& field, const std::string& expected,
              vec3& out) {
        if (!j.is_array() || j.size() != 3) return Fail(path, field, expected);
        for (int i = 0; i < 3; ++i) {
            if (!j[i].is_number()) return Fail(path, field, expected);
            if (!Float_From_Json(j[i], out[i]))
                return Fail(path, field, "number out of range, got " + j[i].dump());
        }
        return true;
    }

    World& world_;
    Scene_Handle scene_;
    std::string file_;
    std::vector<Pending_Fields> pending_;
};

}  // namespace

Scene_Result Build_Scene_From_File(World& world, const std::filesystem::path& file, Scene_Handle scene) {
    Scene_Result result;
    std::error_code ec;
    std::string shown = std::filesystem::relative(file, world.Options().Assets_Root, ec).generic_string();
    if (ec || shown.empty() || shown.starts_with("..")) shown = file.generic_string();
    if (std::filesystem::status(file, ec).type() == std::filesystem::file_type::not_found) {
        result.Error = shown + ": scene \"" + file.stem().string() + "\" not found";
        return result;
    }
    // Anything else in the way (a folder, a FIFO, a link loop, a name too long) gets its reason.
    std::string read_error;
    const std::optional<std::string> bytes = Read_Resource_File(file, Scene_File_Limit, read_error);
    if (!bytes) {
        result.Error = "scene \"" + file.stem().string() + "\": " + read_error;
        return result;
    }
    const std::string& text = *bytes;
    Json doc;
    if (const Json_Parse_Result parsed = Parse_Json_Text(text, doc); !parsed.Ok) {
        result.Error = shown + ": malformed JSON at " + Line_Column(text, parsed.Byte) + ": " + parsed.Error;
        return result;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        result.Error = shown + ": field \"objects\": a scene file is an object with an \"objects\" array";
        return result;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            result.Error = shown + ": field \"" + it.key() + "\": unknown field";
            return result;
        }
    Builder builder(world, scene, shown);
    const Json& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!builder.Build_Object(objects[i], nullptr, "", i)) {
            result.Error = builder.error;
            return result;
        }
    }
    if (!builder.Apply_Fields()) {
        result.Error = builder.error;
        return result;
    }
    result.Ok = true;
    return result;
}

}  // namespace engine
