/*
 * Takes one level from loading to its result through callbacks. Start_Section launches a routine
 * that gives Game_Control three of them: the first uncovers the screen and starts play, the other
 * two hide the display and pass control to a result section. UI_Control, its loading screen and
 * Game_Control are used unchecked, so they must be set before the section starts.
 */
#include "game/flow/game_section.h"

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/input/input_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Game_Section);

namespace {
// The pointer to member lets one helper serve both result sections; a missing Section_Control and
// an empty slot both come back as null.
Section* Next(Section* Section_Control::*slot) {
    return Quorv::Section_Control ? Quorv::Section_Control->*slot : nullptr;
}
}  // namespace

void Game_Section::Start_Section() {
    Start_Routine(Level_Start_Sequence());
}

void Game_Section::End_Section() {
    if (Game_Screen* hud = Quorv::UI_Control->Game_Screen) hud->Hide();
}

engine::Routine Game_Section::Level_Start_Sequence() {
    // Input goes off before the cover begins to show, so it is already off during the wait below.
    if (Input_Control* input = Quorv::Input_Control) input->Disable_Input();
    Loading_Screen* cover = Quorv::UI_Control->Loading_Screen;
    cover->Show();
    // The old level is swapped for the new one only once the cover is opaque.
    co_await engine::Wait_Seconds(cover->Fade_Duration);
    Quorv::Game_Control->Start_Level(engine::Bind<&Game_Section::On_Level_Ready>(this),
                                     engine::Bind<&Game_Section::On_Level_Completed>(this),
                                     engine::Bind<&Game_Section::On_Level_Failed>(this));
}

void Game_Section::On_Level_Ready() {
    Quorv::UI_Control->Loading_Screen->Hide();
    if (Game_Screen* hud = Quorv::UI_Control->Game_Screen) hud->Show();
    Quorv::Game_Control->Play_Level();
}

void Game_Section::On_Level_Completed() {
    End_Section();
    // The result sections are set once they are in the scene.
    if (Section* next = Next(&Section_Control::Level_Complete_Section)) next->Start_Section();
}

void Game_Section::On_Level_Failed() {
    End_Section();
    if (Section* next = Next(&Section_Control::Level_Failed_Section)) next->Start_Section();
}
