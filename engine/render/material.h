#pragma once
// A colour material kept as an asset ("materials/Zone_Red.json"): what a Mesh_Renderer draws
// with. A file holds one JSON object with the fields below, all optional:
//   {"Base_Color": [r, g, b, a], "Emission": [r, g, b], "Unlit": false}
// Materials are read once per World and shared; swapping one onto a renderer copies three
// values and allocates nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

class World;

struct Material {
    vec4 Base_Color{1.0f};
    vec3 Emission{0.0f};
    bool Unlit = false;

    void Reflect(Fields& f);
};

// Parses a material file's text; on failure error names the file (as given) and the field.
std::optional<Material> Parse_Material(std::string_view text, std::string_view file_name, std::string& error);

// The World's materials, by resource path. The first Get of a path reads its file (under
// the World's assets folder); later ones return the same object. Null, with error set to
// the file and the reason, when the file is missing or bad.
class Material_Library {
  public:
    static Material_Library& Of(World& world);
    const Material* Get(const Resource_Path& path, std::string& error);
};

}  // namespace engine
