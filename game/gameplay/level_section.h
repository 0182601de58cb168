#pragma once
// The phase of a level's end game. It only moves forward within a level; the level
// controller owns it and the runner, the duel and the enemy read it every frame.
#include <cstdint>
#include <span>
#include <string_view>

enum class e_Level_Section : std::int32_t {
    Run_Section = 0,
    Final_Fight_Section = 1,
    Multipler_Section = 2,
    Level_Finish_Section = 3,
};
std::span<const std::string_view> Enum_Names(e_Level_Section);
