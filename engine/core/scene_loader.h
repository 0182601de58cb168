#pragma once
// Builds a scene's objects and components from its JSON file. Every error names the
// file, the object path and the field, and leaves nothing half-built behind.
#include <filesystem>

#include "engine/core/json_text.h"
#include "engine/core/world.h"

namespace engine {

// A chain of children: the document, "objects" and each object with its "children" take
// the file's nesting limit. Prefab instances count their own objects into the same chain.
inline constexpr int Scene_Max_Object_Depth = (Json_Max_Depth - 2) / 2;
// Prefabs inside prefabs, the outermost counted as 1.
inline constexpr size_t Prefab_Max_Depth = 8;
// Objects one load may make: far above any level (hundreds of instances), far below what a file
// of nested instances that each repeat the next could ask for.
inline constexpr size_t Scene_Max_Objects = size_t{1} << 17;

// Objects are made inside a World batch; the caller ends the batch (creation, enable).
Scene_Result Build_Scene_From_File(World& world, const std::filesystem::path& file, Scene_Handle scene);

}  // namespace engine
