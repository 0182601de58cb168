/*
 * Steps a small state machine in Update, where State is both the phase and the direction of the
 * fade. Show_Mesage activates the object and starts the fade in; full opacity starts the hold, the
 * end of the hold starts the fade out, and zero opacity deactivates the object.
 */
#include "game/ui/message_popup.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_text.h"

ENGINE_REGISTER_COMPONENT(Message_Popup);

void Message_Popup::Reflect(engine::Fields& f) {
    f.Field("Canvas_Group", Canvas_Group)
        .Field("State", State)
        .Field("Fade_Time", Fade_Time)
        .Field("Enabled_Time", Enabled_Time)
        .Field("Enabled_Countdown", Enabled_Countdown)
        .Field("Message_Text", Message_Text);
}

void Message_Popup::Awake() {
    // The group that fades the popup sits on the popup's own object.
    if (!Canvas_Group) Canvas_Group = Get_Component<engine::UI_Canvas_Group>();
}

void Message_Popup::Show_Mesage(std::string_view msg) {
    if (Message_Text) Message_Text->Set_Text(msg);
    Game_Object().Set_Active(true);
    State = 1;
}

void Message_Popup::Hide_Message() {
    // Also cuts a hold short, since the countdown is read only while State is 0.
    State = -1;
}

void Message_Popup::Update() {
    const float dt = World().Time().Delta_Time;
    if (State == 0) {
        Enabled_Countdown -= dt;
        if (Enabled_Countdown <= 0.0f) State = -1;
        return;
    }
    if (!Canvas_Group) return;
    // A fade time of 0 or less jumps to the end instead of dividing by it.
    const float step =
        Fade_Time > 0.0f ? dt * static_cast<float>(State) / Fade_Time : static_cast<float>(State);
    // With the default Fade_Time of 0.15, a frame of 0.03 s moves the opacity by 0.2, so a full
    // fade takes about five such frames.
    Canvas_Group->Set_Alpha(Canvas_Group->Alpha() + step);
    const float alpha = Canvas_Group->Alpha();
    if (alpha >= 1.0f) {
        State = 0;
        // Refilled whenever full opacity is reached, so time left from an interrupted hold is not
        // carried over.
        Enabled_Countdown = Enabled_Time;
    } else if (alpha <= 0.0f) {
        Game_Object().Set_Active(false);
    }
}
