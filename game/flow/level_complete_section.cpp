/*
 * Passes Next_Clicked to the completed screen, and on that call hides the screen and starts the
 * unlock section.
 */
#include "game/flow/level_complete_section.h"

#include "engine/core/component_registry.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Level_Complete_Section);

void Level_Complete_Section::Start_Section() {
    if (Level_Completed_Screen* screen = Quorv::UI_Control->Level_Completed_Screen)
        screen->Show(engine::Bind<&Level_Complete_Section::Next_Clicked>(this));
}

void Level_Complete_Section::End_Section() {
    if (Level_Completed_Screen* screen = Quorv::UI_Control->Level_Completed_Screen) screen->Hide();
}

// The level index is not advanced here; Achievement_Unlock_Section does that after its reveal,
// which still needs the old one.
void Level_Complete_Section::Next_Clicked() {
    End_Section();
    if (Section* unlock = Quorv::Section_Control->Achievement_Unlock_Section) unlock->Start_Section();
}
