#pragma once
// The files under assets/ that a scene was built from, for following edits to them: the
// scene file, the prefabs it instanced, and the JSON resources (materials, animations) its
// components name. Sprites and sounds are left out: nothing reads them anew on a reload.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class World;

// "scenes/<name>.json", then prefabs (as given), then the resources in tree order; each once.
std::vector<std::string> Scene_Source_Files(World& world, Scene_Handle scene, std::string_view name,
                                            std::span<const std::string> prefabs);

}  // namespace engine
