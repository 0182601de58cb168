/*
 * Opens the settings panel and turns its buttons into changes of Player_Settings. Each handler
 * writes the new value, calls Refresh to redraw the rows from the stored settings, then plays the
 * click, so the panel keeps no copy that could drift. From Show to Hide it also holds the home
 * screen's automatic press of play.
 */
#include "game/ui/settings_screen.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/quorv.h"
#include "game/services/audio_control.h"
#include "game/services/player_settings.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Settings_Screen);

void Settings_Screen::Reflect(engine::Fields& f) {
    // The fields marked Required are used below without null checks; the two bars and the
    // vibration button may be left empty and are checked before use.
    f.Field("Player_Settings", Player_Settings, engine::Required)
        .Field("Sfx_Volume_Text", Sfx_Volume_Text, engine::Required)
        .Field("Music_Volume_Text", Music_Volume_Text, engine::Required)
        .Field("Vibration_Text", Vibration_Text, engine::Required)
        .Field("Frame_Rate_Text", Frame_Rate_Text, engine::Required)
        .Field("Sfx_Volume_Bar", Sfx_Volume_Bar)
        .Field("Music_Volume_Bar", Music_Volume_Bar)
        .Field("Vibration_Button", Vibration_Button)
        .Field("On_Color", On_Color)
        .Field("Off_Color", Off_Color);
    f.Method<&Settings_Screen::Show>("Show", this)
        .Method<&Settings_Screen::Hide>("Hide", this)
        .Method<&Settings_Screen::Sfx_Volume_Down>("Sfx_Volume_Down", this)
        .Method<&Settings_Screen::Sfx_Volume_Up>("Sfx_Volume_Up", this)
        .Method<&Settings_Screen::Music_Volume_Down>("Music_Volume_Down", this)
        .Method<&Settings_Screen::Music_Volume_Up>("Music_Volume_Up", this)
        .Method<&Settings_Screen::Toggle_Vibration>("Toggle_Vibration", this)
        .Method<&Settings_Screen::Toggle_Frame_Rate_Cap>("Toggle_Frame_Rate_Cap", this);
}

namespace {
// Looked up at each use and null while there is no UI_Control, so the panel also works without a
// home screen.
Home_Screen* Home() {
    return Quorv::UI_Control ? Quorv::UI_Control->Home_Screen : nullptr;
}
}  // namespace

void Settings_Screen::Show() {
    // Before anything else, so a press due this very frame is already held.
    if (Home_Screen* home = Home()) home->Hold_Auto_Play(Auto_Play_Holder::Settings);
    Game_Object().Set_Active(true);
    // Redrawn at each opening, so a setting changed elsewhere while the panel was closed shows its
    // present value.
    Refresh();
    Click();
}

void Settings_Screen::Hide() {
    // Has to be read before the object is deactivated, after which it would be false; it keeps a
    // Hide on a closed panel silent.
    const bool was_open = Is_Open();
    Game_Object().Set_Active(false);
    if (was_open) Click();
    // Called even if the panel was closed, as the home screen ignores a release from a holder that
    // holds nothing. With the shop open too, the holds go from 3 to 1, so no press is scheduled
    // yet.
    if (Home_Screen* home = Home()) home->Release_Auto_Play(Auto_Play_Holder::Settings);
}

bool Settings_Screen::Is_Open() const {
    // Takes the parents into account: a panel that is active itself under a hidden parent counts
    // as closed.
    return Game_Object().Active_In_Hierarchy();
}

void Settings_Screen::Click() {
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
}

void Settings_Screen::Sfx_Volume_Down() {
    // No limit is applied here; Refresh reads the volume back, so the row shows what
    // Player_Settings kept and not what was asked for.
    Player_Settings->Set_Sfx_Volume(Player_Settings->Sfx_Volume() - Volume_Step);
    Refresh();
    Click();
}
void Settings_Screen::Sfx_Volume_Up() {
    Player_Settings->Set_Sfx_Volume(Player_Settings->Sfx_Volume() + Volume_Step);
    Refresh();
    Click();
}
void Settings_Screen::Music_Volume_Down() {
    Player_Settings->Set_Music_Volume(Player_Settings->Music_Volume() - Volume_Step);
    Refresh();
    Click();
}
void Settings_Screen::Music_Volume_Up() {
    Player_Settings->Set_Music_Volume(Player_Settings->Music_Volume() + Volume_Step);
    Refresh();
    Click();
}

void Settings_Screen::Toggle_Vibration() {
    Player_Settings->Set_Vibration(!Player_Settings->Vibration());
    Refresh();
    Click();
    // Turned on, a tap says so at once.
    if (Player_Settings->Vibration() && Quorv::Audio_Control) Quorv::Audio_Control->Play_Haptic_Medium();
}

void Settings_Screen::Toggle_Frame_Rate_Cap() {
    // Any cap other than the default counts as low, so the toggle then goes to the default.
    const bool high = Player_Settings->Frame_Rate_Cap() == Player_Settings::Default_Frame_Rate_Cap;
    Player_Settings->Set_Frame_Rate_Cap(high ? Player_Settings::Low_Frame_Rate_Cap
                                             : Player_Settings::Default_Frame_Rate_Cap);
    Refresh();
    Click();
}

void Settings_Screen::Refresh() {
    // Made a float so that the bars get a fraction; dividing whole numbers would give 0 for every
    // volume below the maximum.
    const float full = float(Player_Settings::Max_Volume);
    // The text prints the stored number as it is, while the bars below divide it by Max_Volume.
    Sfx_Volume_Text->Set_Number(Player_Settings->Sfx_Volume(), {}, "%");
    Music_Volume_Text->Set_Number(Player_Settings->Music_Volume(), {}, "%");
    if (Sfx_Volume_Bar) Sfx_Volume_Bar->Set_Fill_Amount(float(Player_Settings->Sfx_Volume()) / full);
    if (Music_Volume_Bar) Music_Volume_Bar->Set_Fill_Amount(float(Player_Settings->Music_Volume()) / full);
    const bool on = Player_Settings->Vibration();
    Vibration_Text->Set_Text(on ? "ON" : "OFF");
    if (Vibration_Button) Vibration_Button->Color = on ? On_Color : Off_Color;
    Frame_Rate_Text->Set_Number(Player_Settings->Frame_Rate_Cap(), {}, " FPS");
}
