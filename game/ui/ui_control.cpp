/*
 * Binds the scene's screens and popups to fields by name and pushes current counts to the display.
 * Update_All lets the game screen refresh itself, then copies the coin total from the game control
 * into the home indicator. The class has no per-frame update, so that copy happens only when
 * Update_All is called.
 */
#include "game/ui/ui_control.h"

#include <string_view>

#include "engine/core/component_registry.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/screen_touch.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_screen.h"
#include "game/ui/game_screen.h"
#include "game/ui/home_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/tutorial_elements.h"

ENGINE_REGISTER_COMPONENT(UI_Control);

void UI_Control::Reflect(engine::Fields& f) {
    // The loader and home sections call through the loading and home screens without a check.
    f.Field("Screen_Touch", Screen_Touch)
        .Field("Loading_Screen", Loading_Screen, engine::Required)
        .Field("Home_Screen", Home_Screen, engine::Required)
        .Field("Game_Screen", Game_Screen)
        .Field("Level_Completed_Screen", Level_Completed_Screen)
        .Field("Level_Failed_Screen", Level_Failed_Screen)
        .Field("Shop_Screen", Shop_Screen)
        .Field("Achievement_Show_Screen", Achievement_Show_Screen)
        .Field("Coins_Indicator", Coins_Indicator)
        .Field("Tutorial_Elements", Tutorial_Elements)
        .Field("Message_Popup_Control", Message_Popup_Control)
        .Field("Not_Enough_Coins_Popup_Control", Not_Enough_Coins_Popup_Control)
        .Method<&UI_Control::Play_Confetti_Level_Part>("Play_Confetti_Level_Part", this);
}

// Reflect registers this method by name, so the empty body cannot go without that entry.
void UI_Control::Play_Confetti_Level_Part() {}

// The two parts are guarded separately: an unset game screen does not hold back the coin count,
// and while there is no game control the indicator keeps its previous number.
void UI_Control::Update_All() {
    if (Game_Screen) Game_Screen->Update_Screen();
    // The home screen's coin count; written without allocating.
    if (Coins_Indicator && Quorv::Game_Control) Coins_Indicator->Set_Number(Quorv::Game_Control->Coins);
}
