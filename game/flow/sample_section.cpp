/*
 * Switches input on when the stage starts and, once its button is clicked, switches it off and
 * ends the stage after a delay. Pointer operations are accepted but ignored, so they never
 * complete the stage.
 */
#include "game/flow/sample_section.h"

#include "engine/core/component_registry.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/services/audio_control.h"

ENGINE_REGISTER_COMPONENT(Sample_Section);

namespace {
constexpr float Final_View_Delay = 1.0f;
}

void Sample_Section::Reflect(engine::Fields& f) {
    f.Method<&Sample_Section::Button_Clicked>("Button_Clicked", this);
}

void Sample_Section::Start_Section() {
    if (Quorv::Input_Control) Quorv::Input_Control->Enable_Input();
}

void Sample_Section::On_Pointer_Down(engine::vec2) {}
void Sample_Section::On_Drag(engine::vec2) {}
void Sample_Section::On_Pointer_Up(engine::vec2) {}
void Sample_Section::Show_UI() {}
void Sample_Section::Init_Section() {}

void Sample_Section::Button_Clicked() {
    // This only starts the delay, so the haptic plays at the click and not a second later.
    Complete_Section();
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Haptic_Medium();
}

void Sample_Section::Complete_Section() {
    // A held finger gets its pointer-up before input goes off.
    if (Quorv::Input_Control) Quorv::Input_Control->Disable_Input();
    Start_Routine(Delay_Show_Final_View());
}

engine::Routine Sample_Section::Delay_Show_Final_View() {
    co_await engine::Wait_Seconds(Final_View_Delay);
    // Level_Section's End_Section calls the callback that was given to the public Start_Section.
    End_Section();
}
