#pragma once
// The level scenes the game ships, as the main scene lists them, for tests that look at each.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

// Game_Control's Levels in assets/scenes/Main.json, in order; empty when it cannot be read.
inline const std::vector<std::string>& Shipped_Level_Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::ifstream in(std::string(RUNNER_SOURCE_ASSETS) + "/scenes/Main.json");
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded()) return out;
        for (const auto& object : scene["objects"])
            if (object.value("name", "") == "Game_Control")
                for (const auto& c : object["components"])
                    if (c.value("type", "") == "Game_Control")
                        out = c["Levels"].get<std::vector<std::string>>();
        return out;
    }();
    return names;
}

// The same names as C strings, for parameterised suites.
inline const std::vector<const char*>& Shipped_Levels() {
    static const std::vector<const char*> names = [] {
        std::vector<const char*> out;
        for (const std::string& n : Shipped_Level_Names()) out.push_back(n.c_str());
        return out;
    }();
    return names;
}

}  // namespace test
