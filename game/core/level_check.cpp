/*
 * Checks levels by really loading them: first the main scene, whose Game_Control supplies the list
 * of levels, then each distinct level on that list. Problems from loading, from the data checks
 * and from the level root check all go into one result, in the order they are found. If the main
 * scene does not load or has no Game_Control, the run ends there with that problem. Scenes are not
 * unloaded in between, so lookups go by scene handle.
 */
#include "game/core/level_check.h"

#include <algorithm>

#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/core/scene_check.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/gameplay/level_control.h"

namespace {

std::string Scene_File(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}

const Game_Control* Find_Game_Control(const engine::World& world, engine::Scene_Handle scene) {
    for (const engine::Object* root : world.Root_Objects(scene))
        if (const auto* gc = root->Get_Component_In_Children<Game_Control>(true)) return gc;
    return nullptr;
}

// What Game_Control needs to link the level: a root named "Level_Control" with the controller.
void Check_Level_Root(const engine::World& world, engine::Scene_Handle scene, std::string_view name,
                      Level_Check_Result& result) {
    // Searches only the given scene, since levels checked earlier are still loaded and can have a
    // root of the same name.
    const engine::Object* root = world.Find_Root(scene, "Level_Control");
    if (!root)
        result.Problems.push_back(Scene_File(name) +
                                  ": no root object \"Level_Control\": the level cannot be linked");
    else if (!root->Get_Component<Level_Control>())
        result.Problems.push_back(Scene_File(name) +
                                  ": object \"Level_Control\": has no Level_Control component: the level "
                                  "cannot be linked");
}

// Loads at once, with creation but no frame; true when it loaded.
bool Load_And_Check(engine::World& world, std::string_view name, Level_Check_Result& result,
                    std::vector<std::string>& prefabs, engine::Scene_Handle& handle) {
    // Counted before the load, so a scene that fails to load is still in the total.
    ++result.Scenes;
    const engine::Scene_Result r = world.Load_Scene_Now(name);
    if (!r.Ok) {
        result.Problems.push_back(r.Error);
        return false;
    }
    handle = r.Handle;
    // Objects made from prefabs are checked as part of the scene that placed them.
    for (const std::string& prefab : r.Prefabs)
        if (std::find(prefabs.begin(), prefabs.end(), prefab) == prefabs.end()) prefabs.push_back(prefab);
    // A fresh collector for each scene; a shared one would report the problems of earlier scenes
    // again.
    engine::Data_Check check;
    engine::Check_Scene_Data(world, r.Handle, check);
    for (const engine::Data_Problem& p : check.Problems()) result.Problems.push_back(p.Text());
    return true;
}

}  // namespace

std::string Level_Check_Result::Summary() const {
    return "checked " + std::to_string(Scenes) + " scenes, " + std::to_string(Prefabs) +
           " prefabs: " + std::to_string(Problems.size()) + " problems";
}

Level_Check_Result Check_Levels(engine::World& world, std::string_view main_scene) {
    Level_Check_Result result;
    std::vector<std::string> prefabs;
    engine::Scene_Handle main;
    if (!Load_And_Check(world, main_scene, result, prefabs, main)) return result;
    const Game_Control* gc = Find_Game_Control(world, main);
    if (!gc) {
        result.Problems.push_back(Scene_File(main_scene) + ": no Game_Control: the levels are not known");
        return result;
    }
    // A copy: the levels' own creation may reach Game_Control.
    std::vector<std::string> levels = gc->Levels;
    // A level listed twice is loaded once: the list A, B, A gives two loads, and with the main
    // scene Scenes becomes 3.
    std::vector<std::string> seen;
    for (const std::string& name : levels) {
        // Game_Control's own check reports an empty name.
        if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        engine::Scene_Handle level;
        if (Load_And_Check(world, name, result, prefabs, level)) Check_Level_Root(world, level, name, result);
    }
    result.Prefabs = static_cast<int>(prefabs.size());
    return result;
}
