/*
 * Turns two hint objects on and off, skipping a hint whose reference is unset. The swipe hint can
 * also be shown for a limited time, its hide being queued on the main game control. The tap hint
 * is only held here as a reference.
 */
#include "game/ui/tutorial_elements.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "game/ui/tap_tutorial_element.h"

ENGINE_REGISTER_COMPONENT(Tutorial_Elements);

void Tutorial_Elements::Reflect(engine::Fields& f) {
    f.Field("Swipe_Freely", Swipe_Freely)
        .Field("Drag_Drop", Drag_Drop)
        .Field("Tap_Tutorial_Element", Tap_Tutorial_Element)
        .Method<&Tutorial_Elements::Show_Swipe_Freely>("Show_Swipe_Freely", this)
        .Method<&Tutorial_Elements::Hide_Swipe_Freely>("Hide_Swipe_Freely", this)
        .Method<&Tutorial_Elements::Show_Drag_Drop>("Show_Drag_Drop", this)
        .Method<&Tutorial_Elements::Hide_Drag_Drop>("Hide_Drag_Drop", this);
}

void Tutorial_Elements::Show_Swipe_Freely() {
    if (Swipe_Freely) Swipe_Freely->Set_Active(true);
}

void Tutorial_Elements::Hide_Swipe_Freely() {
    if (Swipe_Freely) Swipe_Freely->Set_Active(false);
}

void Tutorial_Elements::Show_AutoHide_Swipe_Freely(float delay) {
    Show_Swipe_Freely();
    // A show at 0 s with delay 3 and another at 2 s leave the hint hidden at 3 s, because the
    // first hide still fires.
    if (Main_Game_Control* mgc = Quorv::MGC)
        mgc->Call_Delay(engine::Bind<&Tutorial_Elements::Hide_Swipe_Freely>(this), delay);
}

void Tutorial_Elements::Show_Drag_Drop() {
    if (Drag_Drop) Drag_Drop->Set_Active(true);
}

void Tutorial_Elements::Hide_Drag_Drop() {
    if (Drag_Drop) Drag_Drop->Set_Active(false);
}
