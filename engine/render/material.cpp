#include "engine/render/material.h"

#include "engine/core/json_fields.h"
#include "engine/core/json_text.h"
#include "engine/core/resource_file.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

void Material::Reflect(Fields& f) {
    f.Field("Base_Color", Base_Color).Field("Emission", Emission).Field("Unlit", Unlit);
}

std::optional<Material> Parse_Material(std::string_view text, std::string_view file_name,
                                       std::string& error) {
    Json j;
    // A material is one flat object: a few levels are all it may nest.
    if (const Json_Parse_Result r = Parse_Json_Text(text, j, 4); !r.Ok) {
        error = std::string(file_name) + ": malformed JSON at " + Line_Column(text, r.Byte) + ": " + r.Error;
        return std::nullopt;
    }
    Material m;
    // Unknown fields are refused, as in scene files: a misspelt name would go unseen.
    if (!From_Json(j, m, error, file_name)) return std::nullopt;
    return m;
}

Material_Library& Material_Library::Of(World& world) {
    Material_Library& library = Render_Scene::Of(world).Materials();
    library.world_ = &world;
    return library;
}

const Material* Material_Library::Get(const Resource_Path& path, std::string& error) {
    const std::filesystem::path rel(path.Path);
    if (rel.empty() || Resource_Path_Escapes(path.Path)) {
        error = "\"" + path.Path + "\": a material file must be a path inside the assets folder";
        return nullptr;
    }
    const std::string key = rel.lexically_normal().generic_string();
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Entry e;
        const std::filesystem::path root = world_ ? world_->Options().Assets_Root : std::filesystem::path();
        if (const auto text = Read_Resource_File(root / rel, Material_File_Limit, e.Error))
            e.Value = Parse_Material(*text, key, e.Error);
        // A failure is kept too, so a bad file is read and reported once.
        it = entries_.emplace(key, std::move(e)).first;
    }
    if (!it->second.Value) {
        error = it->second.Error;
        return nullptr;
    }
    return &*it->second.Value;
}

void Material_Library::Forget(std::string_view path) {
    const std::string key = std::filesystem::path(path).lexically_normal().generic_string();
    if (auto node = entries_.extract(key)) forgotten_.push_back(std::move(node));
}

}  // namespace engine
