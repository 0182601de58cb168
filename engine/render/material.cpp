#include "engine/render/material.h"

namespace engine {

void Material::Reflect(Fields& f) {
    f.Field("Base_Color", Base_Color).Field("Emission", Emission).Field("Unlit", Unlit);
}

std::optional<Material> Parse_Material(std::string_view, std::string_view file_name, std::string& error) {
    error = std::string(file_name) + ": materials are not read yet";
    return std::nullopt;
}

Material_Library& Material_Library::Of(World&) {
    static Material_Library library;
    return library;
}

const Material* Material_Library::Get(const Resource_Path& path, std::string& error) {
    error = path.Path + ": materials are not read yet";
    return nullptr;
}

}  // namespace engine
