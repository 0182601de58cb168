/*
 * Start_Section covers the screen, loads the game state and calls End_Section, which only launches
 * a routine; the next section starts when that routine resumes after its wait.
 */
#include "game/flow/loader_section.h"

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Loader_Section);

namespace {
constexpr float Loader_Hold = 0.1f;
}

void Loader_Section::Start_Section() {
    Quorv::UI_Control->Loading_Screen->Show(0.0f);
    Quorv::Game_Control->Load_Game_State();
    End_Section();
}

void Loader_Section::End_Section() {
    Start_Routine(Hide_Loader());
}

engine::Routine Loader_Section::Hide_Loader() {
    co_await engine::Wait_Seconds(Loader_Hold);
    // A designer's single level skips the home screen; the cover stays up until it has loaded.
    Section* game = Quorv::Section_Control->Game_Section;
    // Both conditions are needed: a single level with no game section set falls through to the
    // home path.
    if (Quorv::Game_Control->Single_Level() && game) {
        game->Start_Section();
        co_return;
    }
    Quorv::UI_Control->Loading_Screen->Hide();
    Quorv::Section_Control->Home_Section->Start_Section();
}
