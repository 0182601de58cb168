/*
 * Shows the level's result from the game control as two texts and a coin, and passes a press of
 * the next button to the callback stored by Show. Both text setters read the counts when they are
 * called, so a later change to them appears only after another call.
 */
#include "game/ui/level_completed_screen.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/ui/coin_tag.h"

ENGINE_REGISTER_COMPONENT(Level_Completed_Screen);

void Level_Completed_Screen::Reflect(engine::Fields& f) {
    f.Field("Gained_Text", Gained_Text)
        .Field("Multipler_Text", Multipler_Text)
        .Field("Gained_Coin", Gained_Coin);
    f.Method<&Level_Completed_Screen::Next_Clicked>("Next_Clicked", this);
}

void Level_Completed_Screen::Show(engine::Action next_callback) {
    Next_Callback = std::move(next_callback);
    Game_Object().Set_Active(true);
}

void Level_Completed_Screen::Hide() {
    Game_Object().Set_Active(false);
}

// The callback stays stored after it runs, so a further press calls it again until Show replaces
// it; an empty one makes the press do nothing.
void Level_Completed_Screen::Next_Clicked() {
    if (Next_Callback) Next_Callback();
}

void Level_Completed_Screen::Set_Multipler_Text(int gained_count) {
    if (!Multipler_Text || !Quorv::Game_Control) return;
    // Decided by the blue balls carried, not by the zone reached.
    if (Quorv::Game_Control->Current_Level_BlueBall <= 0) {
        Multipler_Text->Set_Enabled(false);
        return;
    }
    // Switched on again, because an earlier level without blue balls may have left it off.
    Multipler_Text->Set_Enabled(true);
    Multipler_Text->Set_Number(gained_count, "x");
}

void Level_Completed_Screen::Set_Gained_Text() {
    if (!Gained_Text || !Quorv::Game_Control) return;
    const int coins = Quorv::Game_Control->Current_Level_Coins;
    if (coins <= 0) {
        Gained_Text->Set_Enabled(false);
        if (Gained_Coin) Gained_Coin->Show(false);
        return;
    }
    Gained_Text->Set_Enabled(true);
    Gained_Text->Set_Number(coins, "", " Coin earned");
    if (Gained_Coin) Gained_Coin->Show(true);
}
