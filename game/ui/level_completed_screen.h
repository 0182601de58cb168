#pragma once
// The panel of a won level: the multiplier reached and the coins the level earned. The
// level-completion step fills the two texts right after the panel has been shown.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "game/ui/screen_callbacks.h"

namespace engine {
class UI_Text;
}
class Coin_Tag;

class Level_Completed_Screen : public engine::Component, public Screen_1_Callback {
  public:
    engine::Action Next_Callback;
    engine::UI_Text* Gained_Text = nullptr;
    engine::UI_Text* Multipler_Text = nullptr;
    // Optional: the coin before the gained text, shown with it.
    Coin_Tag* Gained_Coin = nullptr;

    void Show(engine::Action next_callback) override;
    void Hide() override;
    void Next_Clicked();

    // "x<gained_count>", or the text switched off when the level ended with no blue balls.
    void Set_Multipler_Text(int gained_count);
    // "<coins> Coin earned" from the level's coins, or the text switched off when there are none.
    void Set_Gained_Text();

    void Reflect(engine::Fields& f) override;
};
