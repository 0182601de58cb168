/*
 * The failed screen receives Next_Clicked as its callback, and that click ends the section before
 * either finishing a single level or starting the home section.
 */
#include "game/flow/level_failed_section.h"

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Level_Failed_Section);

void Level_Failed_Section::Start_Section() {
    if (Level_Failed_Screen* screen = Quorv::UI_Control->Level_Failed_Screen)
        screen->Show(engine::Bind<&Level_Failed_Section::Next_Clicked>(this));
}

void Level_Failed_Section::End_Section() {
    if (Level_Failed_Screen* screen = Quorv::UI_Control->Level_Failed_Screen) screen->Hide();
}

void Level_Failed_Section::Next_Clicked() {
    // Hiding comes before the branch, so the screen is gone on the single-level path too, which
    // returns early.
    End_Section();
    if (Game_Control* game = Quorv::Game_Control; game && game->Single_Level()) {
        game->End_Single_Level();
        return;
    }
    // The level index stays: nothing is saved here.
    Quorv::Section_Control->Home_Section->Start_Section();
}
