/*
 * Shows the home screen with On_Play_Clicked as its callback and hands over to the game section.
 * Running is true only from Start_Section to End_Section.
 */
#include "game/flow/home_section.h"

#include "engine/core/component_registry.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/gameplay/camera_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Home_Section);

void Home_Section::Start_Section() {
    Running = true;
    Quorv::UI_Control->Home_Screen->Show(engine::Bind<&Home_Section::On_Play_Clicked>(this));
    if (Camera_Control* camera = Quorv::Camera_Control) camera->Set_Home_Camera();
}

void Home_Section::End_Section() {
    Running = false;
    Quorv::UI_Control->Home_Screen->Hide();
}

void Home_Section::On_Play_Clicked() {
    // End_Section clears Running, so a second report stops here and cannot start another level
    // load.
    if (!Running) return;
    End_Section();
    if (Section* game = Quorv::Section_Control->Game_Section) game->Start_Section();
}
