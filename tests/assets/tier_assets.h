#pragma once
// The shipped assets with the first level's enemy swapped for another prefab: a folder of links
// to every shipped folder and scene but Level_1.json, which is rewritten. For the enemy tiers,
// which no shipped level may use yet. The caller removes the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

inline std::filesystem::path Assets_With_First_Enemy(const std::string& prefab) {
    namespace fs = std::filesystem;
    const fs::path shipped = RUNNER_SOURCE_ASSETS_DIR;
    std::string tag = prefab;
    for (char& c : tag)
        if (c == '/' || c == '.') c = '_';
    const fs::path root =
        fs::path(::testing::TempDir()) / ("tier_assets_" + std::to_string(::getpid()) + "_" + tag);
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped))
        if (e.path().filename() != "scenes")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "scenes"))
        if (e.path().filename() != "Level_1.json")
            fs::create_symlink(e.path(), root / "scenes" / e.path().filename());
    std::stringstream text;
    text << std::ifstream(shipped / "scenes" / "Level_1.json").rdbuf();
    std::string level = text.str();
    const std::string today = "\"prefabs/Enemy.json\"";
    const size_t at = level.find(today);
    EXPECT_NE(at, std::string::npos) << "the first level places today's enemy";
    if (at != std::string::npos) level.replace(at, today.size(), "\"" + prefab + "\"");
    std::ofstream(root / "scenes" / "Level_1.json") << level;
    return root;
}

}  // namespace test
