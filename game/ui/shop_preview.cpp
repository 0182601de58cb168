/*
 * Polls the shop's cards in each late update and hands the item of a pressed one to the home
 * stage. previewed_ holds the last item handed over, so a finger held on a card dresses the runner
 * once rather than every frame.
 */
#include "game/ui/shop_preview.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/ui_button.h"
#include "game/shop/shop_item_button.h"
#include "game/ui/home_stage.h"

ENGINE_REGISTER_COMPONENT(Shop_Preview);

void Shop_Preview::Reflect(engine::Fields& f) {
    f.Field("Stage", Stage, engine::Required).Field("Cards", Cards, engine::Required);
}

void Shop_Preview::On_Enable() {
    previewed_ = nullptr;
}

void Shop_Preview::On_Disable() {
    if (Game_Object().Destroy_Requested()) return;
    previewed_ = nullptr;
    Stage->End_Preview();
}

void Shop_Preview::Late_Update() {
    // The cards are made and thrown away with the shop: looked up afresh, a few a frame.
    for (engine::Transform* child : Cards->Transform().Children()) {
        engine::Object& card = child->Owner();
        if (!card.Active_Self() || card.Destroy_Requested()) continue;
        const auto* button = card.Get_Component<engine::UI_Button>();
        const auto* item_button = card.Get_Component<Shop_Item_Button>();
        if (!button || !item_button || !button->Pressed() || !item_button->Shop_Item) continue;
        if (item_button->Shop_Item != previewed_) {
            previewed_ = item_button->Shop_Item;
            Stage->Preview_Item(*previewed_);
        }
        // The first pressed card in child order wins, even if its item is already worn, so a
        // second finger on a later card changes nothing meanwhile.
        return;
    }
}
