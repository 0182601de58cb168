/*
 * Activates its object, starts the section and reports its end through a stored callback, if one
 * was given.
 */
#include "game/flow/level_section.h"

#include "engine/core/object.h"

void Level_Section::Start_Section(engine::Action section_completed) {
    Started_Section = true;
    Section_Completed_Callback = std::move(section_completed);
    Game_Object().Set_Active(true);
    Start_Section();
}

// Start_Section sets the flag before activating the object, so an Awake that this triggers leaves
// it on.
void Level_Section::Awake() {
    if (!Started_Section) Game_Object().Set_Active(false);
}

void Level_Section::End_Section() {
    if (Section_Completed_Callback) Section_Completed_Callback();
}
