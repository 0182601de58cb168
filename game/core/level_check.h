#pragma once
// The level checker behind `runner --check`: loads the main scene and every level it names
// into a World without playing, and reports every data problem in one line naming the
// file, the object and the field, so broken levels are caught before anyone plays them.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

struct Level_Check_Result {
    int Scenes = 0;   // scenes loaded or tried
    int Prefabs = 0;  // prefabs those loads used
    std::vector<std::string> Problems;
    // "checked 6 scenes, 4 prefabs: 0 problems"
    std::string Summary() const;
};

// The World should have no data folder and must not have stepped a frame.
Level_Check_Result Check_Levels(engine::World& world, std::string_view main_scene);
