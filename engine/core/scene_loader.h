#pragma once
// Builds a scene's objects and components from its JSON file. Every error names the
// file, the object path and the field, and leaves nothing half-built behind.
#include <filesystem>

#include "engine/core/world.h"

namespace engine {

// Objects are made inside a World batch; the caller ends the batch (creation, enable).
Scene_Result Build_Scene_From_File(World& world, const std::filesystem::path& file, Scene_Handle scene);

}  // namespace engine
