#pragma once
// Main-scene controller of the level rewards: after each completed level it unlocks every
// row of its table that has come due and presents the first of them on the reveal panel.
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/unlock_info.h"

class Achievement_Control : public engine::Component {
  public:
    // The reward table, in designer order.
    std::vector<Unlock_Info> Achievements;
    // The rows the latest check unlocked, in table order.
    std::vector<Unlock_Info> Current_Unlocked_Items;
    engine::Action Show_Complete_Callback;

    // Unlocks what the level just completed (still Current_Level_Index) has made due, then
    // calls show_complete_callback once: at once when nothing unlocked, otherwise when the
    // player is done with the reveal of the first unlocked row.
    void Unlock_Achievements(engine::Action show_complete_callback);

    void Reflect(engine::Fields& f) override;
    // Gives each item of the table the table's level, so the shop tells the right one.
    void Awake() override;

  private:
    void Unlock_New_Achievements();
    void Show_Complete();
};
