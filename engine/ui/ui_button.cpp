/*
 * Turns pointer events into a pressed look and a call of On_Click. Pointer down and up change
 * pressed_, and Apply_Look derives both tint and scale from it. Late_Update applies the look
 * again, so a canvas group switched off above shows without any pointer event.
 */
#include "engine/ui/ui_button.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Button);

void UI_Button::Reflect(Fields& f) {
    f.Field("On_Click", On_Click)
        .Field("Interactable", Interactable)
        .Field("Target_Graphic", Target_Graphic)
        .Field("Pressed_Color", Pressed_Color)
        .Field("Disabled_Color", Disabled_Color)
        .Field("Pressed_Scale", Pressed_Scale);
}

void UI_Button::Awake() {
    rect_ = &Rect_Transform::Of(Game_Object());
    if (!Target_Graphic) Target_Graphic = Get_Component<UI_Graphic>();
    // The token tells Apply_Look whether the graphic still lives before it writes through the raw
    // pointer.
    if (Target_Graphic) target_life_ = Target_Graphic->Life_Token();
}

bool UI_Button::Is_Interactable() const {
    return Interactable && Is_Live() && UI_Canvas_Group::Interactable_At(Game_Object());
}

void UI_Button::Click() {
    if (!Is_Interactable()) return;
    const Action click = On_Click;  // the handler may rebind or destroy the button
    click();
}

void UI_Button::On_Pointer_Down(const Pointer_Data&) {
    pressed_ = Is_Interactable();
    Apply_Look();
}

void UI_Button::On_Pointer_Up(const Pointer_Data&) {
    pressed_ = false;
    Apply_Look();
}

void UI_Button::On_Pointer_Click(const Pointer_Data&) {
    Click();
}

void UI_Button::Late_Update() {
    Apply_Look();
}

void UI_Button::On_Disable() {
    // A button disabled while held must not come back shrunk.
    pressed_ = false;
    Apply_Look();
}

void UI_Button::Apply_Look() {
    const bool interactable = Is_Interactable();
    // Disabled wins over pressed. A button that is not live gets the plain tint, so disabling the
    // component does not leave its graphic greyed.
    if (Target_Graphic && target_life_ && target_life_->Alive)
        Target_Graphic->Tint = !interactable && Is_Live() ? Disabled_Color
                               : pressed_                 ? Pressed_Color
                                                          : vec4(1.0f);
    if (rect_) rect_->Visual_Scale = pressed_ ? Pressed_Scale : 1.0f;
}

}  // namespace engine
