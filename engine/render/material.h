#pragma once
// A colour material kept as an asset ("materials/Zone_Red.json"): what a Mesh_Renderer draws
// with. A file holds one JSON object with the fields below, all optional:
//   {"Base_Color": [r, g, b, a], "Emission": [r, g, b], "Unlit": false}
// Materials are read once per World and shared; swapping one onto a renderer copies three
// values and allocates nothing.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

class World;

// A material is a few lines; anything near this is not one.
inline constexpr std::size_t Material_File_Limit = std::size_t{64} << 10;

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
// the file and the reason, when the file is missing or bad (a bad file is read once too).
// Paths that are absolute or climb out with ".." are refused. Kept by the World's Render_Scene.
class Material_Library {
  public:
    static Material_Library& Of(World& world);
    const Material* Get(const Resource_Path& path, std::string& error);
    // The next Get of path reads its file again (the file was edited). Pointers handed out
    // before stay valid and keep the old values, since a live level may still hold them.
    void Forget(std::string_view path);

  private:
    struct Entry {
        std::optional<Material> Value;
        std::string Error;
    };
    const World* world_ = nullptr;
    using Entries = std::map<std::string, Entry, std::less<>>;
    Entries entries_;                            // by normalised path; nodes stay put
    std::vector<Entries::node_type> forgotten_;  // their values stay where they were
};

}  // namespace engine
