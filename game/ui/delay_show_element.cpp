#include "game/ui/delay_show_element.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(Delay_Show_Element);

namespace {
constexpr float Awake_Show_Delay = 1.5f;
}

void Delay_Show_Element::Reflect(engine::Fields& f) {
    f.Field("Element", Element).Field("Trigger_On_Awake", Trigger_On_Awake);
}

void Delay_Show_Element::Awake() {
    if (!Element) Element = &Game_Object();
    // Creation waits for the object's first activation, which may be the delayed show
    // itself; hiding then, or starting the awake show (which hides first), would undo it.
    if (show_requested_) return;
    Element->Set_Active(false);
    if (Trigger_On_Awake) Show_Element(Awake_Show_Delay);
}

void Delay_Show_Element::Show_Element(float delay) {
    if (!Element) Element = &Game_Object();
    show_requested_ = true;
    Element->Set_Active(false);
    if (Main_Game_Control* mgc = Quorv::MGC)
        mgc->Call_Delay(engine::Bind<&Delay_Show_Element::Show_Now>(this), delay);
}

void Delay_Show_Element::Show_Now() {
    if (Element) Element->Set_Active(true);
}
