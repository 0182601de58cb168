#include "game/shop/achievement_control.h"

#include <utility>

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_item.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Achievement_Control);

void Achievement_Control::Reflect(engine::Fields& f) {
    f.Field("Achievements", Achievements);
}

void Achievement_Control::Awake() {
    // In table order: an item listed twice keeps the later row's level.
    for (const Unlock_Info& row : Achievements)
        if (row.Shop_Item) row.Shop_Item->Unlock_Level = row.Unlock_Level;
}

void Achievement_Control::Unlock_Achievements(engine::Action show_complete_callback) {
    Show_Complete_Callback = std::move(show_complete_callback);
    Unlock_New_Achievements();
    Achievement_Show_Screen* screen =
        Quorv::UI_Control ? Quorv::UI_Control->Achievement_Show_Screen : nullptr;
    if (Current_Unlocked_Items.empty() || !screen) {
        // Nothing to present (or no panel to present it on): the unlocks stand, the step ends.
        if (Show_Complete_Callback) Show_Complete_Callback();
        return;
    }
    screen->Show_Screen(Current_Unlocked_Items.front(),
                        engine::Bind<&Achievement_Control::Show_Complete>(this));
}

void Achievement_Control::Unlock_New_Achievements() {
    const int level = Quorv::Game_Control ? Quorv::Game_Control->Current_Level_Index : 0;
    Current_Unlocked_Items.clear();
    for (const Unlock_Info& row : Achievements) {
        Shop_Item* item = row.Shop_Item;
        // Only a level-locked item: one already unlocked, or given another state by the save,
        // is never unlocked again.
        if (!item || row.Unlock_Level > level || item->State != Shop_Item::e_Item_State::Level_Locked)
            continue;
        item->Unlock_Item();
        Current_Unlocked_Items.push_back(row);
    }
}

void Achievement_Control::Show_Complete() {
    if (Quorv::UI_Control && Quorv::UI_Control->Achievement_Show_Screen)
        Quorv::UI_Control->Achievement_Show_Screen->Hide_Screen();
    if (Show_Complete_Callback) Show_Complete_Callback();
}
