#include "game/ui/tap_button.h"

#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(Tap_Button);

void Tap_Button::Reflect(engine::Fields& f) {
    f.Field("Button_Event", Button_Event);
}

void Tap_Button::On_Pointer_Down(const engine::Pointer_Data&) {
    // By position with the length read afresh: a callback may change the list.
    for (size_t i = 0; i < Button_Event.size(); ++i) {
        const engine::Action call = Button_Event[i];
        call();
    }
}
