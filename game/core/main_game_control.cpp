/*
 * Copies the controllers named in Reflect into the static slots of Quorv, then starts the loader
 * section if the scene has one. Awake has to run before other components read those slots, which
 * the early creation order provides for. Deferred calls are routines started on this component,
 * each holding its own action until its wait is over.
 */
#include "game/core/main_game_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "game/core/game_control.h"
#include "game/core/game_elements.h"
#include "game/core/quorv.h"
#include "game/core/settings.h"
#include "game/flow/section.h"
#include "game/flow/section_control.h"
#include "game/gameplay/camera_control.h"
#include "game/input/input_control.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/achievement_control.h"
#include "game/shop/shop_control.h"
#include "game/ui/ui_control.h"

// Creation runs before every other main-scene component.
ENGINE_REGISTER_COMPONENT_ORDER(Main_Game_Control, -1000);

// A new controller needs a line here and a copy in Awake; without the copy its registry slot stays
// null.
void Main_Game_Control::Reflect(engine::Fields& f) {
    // The sections call through these two without a check.
    f.Field("UI_Control", UI_Control, engine::Required)
        .Field("Input_Control", Input_Control)
        .Field("Audio_Control", Audio_Control)
        .Field("Section_Control", Section_Control)
        .Field("Game_Control", Game_Control, engine::Required)
        .Field("Camera_Control", Camera_Control)
        .Field("Game_Elements", Game_Elements)
        .Field("Settings", Settings)
        .Field("Analytics_Control", Analytics_Control)
        .Field("Monetization_Control", Monetization_Control)
        .Field("Shop_Control", Shop_Control)
        .Field("Achievement_Control", Achievement_Control);
}

// MGC and Main_Game_Control are two names for this one object. The fields are copied unchecked, so
// one the scene left unset puts null in its slot. Level_Control and Player_Control are not touched
// here.
void Main_Game_Control::Awake() {
    Quorv::MGC = this;
    Quorv::Main_Game_Control = this;
    Quorv::UI_Control = UI_Control;
    Quorv::Input_Control = Input_Control;
    Quorv::Audio_Control = Audio_Control;
    Quorv::Section_Control = Section_Control;
    Quorv::Game_Control = Game_Control;
    Quorv::Camera_Control = Camera_Control;
    Quorv::Game_Elements = Game_Elements;
    Quorv::Settings = Settings;
    Quorv::Analytics_Control = Analytics_Control;
    Quorv::Monetization_Control = Monetization_Control;
    Quorv::Shop_Control = Shop_Control;
    Quorv::Achievement_Control = Achievement_Control;
}

// Start_Game reads the registry, so it waits until Awake has filled it.
void Main_Game_Control::Start() {
    Start_Game();
}

void Main_Game_Control::Start_Game() {
    // Scenes without the flow sections (small test scenes) start nothing.
    if (Quorv::Section_Control && Quorv::Section_Control->Loader_Section)
        Quorv::Section_Control->Loader_Section->Start_Section();
}

void Main_Game_Control::Call_Delay(engine::Action call_action, float delay) {
    Start_Routine(Delay_Caller(std::move(call_action), delay));
}

void Main_Game_Control::Call_Next_Frame(engine::Action call_action) {
    Start_Routine(Next_Frame_Caller(std::move(call_action)));
}

// The action is taken by value so that it lives in the coroutine's frame; a reference would dangle
// once Call_Delay had returned.
engine::Routine Main_Game_Control::Delay_Caller(engine::Action call_action, float delay) {
    co_await engine::Wait_Seconds(delay);
    call_action();
}

// The wait is for a physics step, not a drawn frame, whatever the name suggests.
engine::Routine Main_Game_Control::Next_Frame_Caller(engine::Action call_action) {
    co_await engine::Wait_Physics_Step();
    call_action();
}
