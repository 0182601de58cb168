#pragma once
// A copy of the shipped assets that a test may edit: the main scene, the first level and what
// levels are built from (prefabs, materials, animations); pictures and sounds are linked.
#include <filesystem>

namespace test {

inline void Copy_Level_Assets(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const fs::path from = RUNNER_SOURCE_ASSETS;
    fs::create_directories(to / "scenes");
    for (const char* folder : {"prefabs", "materials", "animations"})
        fs::copy(from / folder, to / folder, fs::copy_options::recursive);
    for (const char* scene : {"Main.json", "Level_1.json"})
        fs::copy_file(from / "scenes" / scene, to / "scenes" / scene);
    for (const char* folder : {"sprites", "sounds"}) fs::create_directory_symlink(from / folder, to / folder);
}

}  // namespace test
