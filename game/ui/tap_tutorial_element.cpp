/*
 * Switches the component's own object on and off, and lets a timed show queue its matching hide on
 * the main game control.
 */
#include "game/ui/tap_tutorial_element.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(Tap_Tutorial_Element);

void Tap_Tutorial_Element::Reflect(engine::Fields& f) {
    f.Method<&Tap_Tutorial_Element::Show_Tap_Tutorial>("Show_Tap_Tutorial", this)
        .Method<&Tap_Tutorial_Element::Hide_Tap_Tutorial>("Hide_Tap_Tutorial", this);
}

void Tap_Tutorial_Element::Show_Tap_Tutorial() {
    Game_Object().Set_Active(true);
}

void Tap_Tutorial_Element::Hide_Tap_Tutorial() {
    Game_Object().Set_Active(false);
}

void Tap_Tutorial_Element::Show_AutoHide_Tap_Tutorial(float delay) {
    Show_Tap_Tutorial();
    // Without a main game control no hide is queued, and the hint stays up until Hide_Tap_Tutorial
    // is called some other way.
    if (Main_Game_Control* mgc = Quorv::MGC)
        mgc->Call_Delay(engine::Bind<&Tap_Tutorial_Element::Hide_Tap_Tutorial>(this), delay);
}
