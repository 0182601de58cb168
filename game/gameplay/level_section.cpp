/*
 * Gives the level phases their names, listed in enumerator order so that index 2 is
 * Multipler_Section.
 */
#include "game/gameplay/level_section.h"

std::span<const std::string_view> Enum_Names(e_Level_Section) {
    // Static, because the returned span only points at this array and would dangle if it were an
    // ordinary local.
    static constexpr std::string_view names[] = {"Run_Section", "Final_Fight_Section", "Multipler_Section",
                                                 "Level_Finish_Section"};
    return names;
}
