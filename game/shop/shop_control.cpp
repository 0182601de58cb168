/*
 * Gathers the shop's items on waking, relays their changes to listeners and moves their states to
 * and from save text; before Awake the list is empty.
 */
#include "game/shop/shop_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "game/shop/shop_data.h"

ENGINE_REGISTER_COMPONENT(Shop_Control);

void Shop_Control::Awake() {
    // Depth first, skipping what is inactive now; items added later are never seen.
    Shop_Items_.clear();
    Game_Object().Get_Components_In_Children<Shop_Item>(Shop_Items_, /*include_inactive=*/false);
}

void Shop_Control::Item_Sate_Changed(Shop_Item* item) {
    if (!item) return;
    Item_Change_Listeners.Pass(item->Item_Name(), item->State);
}

std::string Shop_Control::Get_Save_Data() const {
    Shop_Data data;
    data.Shop_Items.reserve(Shop_Items_.size());
    for (const Shop_Item* item : Shop_Items_) data.Shop_Items.emplace_back(item->Item_Name(), item->State);
    return data.To_Json();
}

void Shop_Control::Set_Save_Data(std::string_view data_str) {
    const auto data = Shop_Data::From_Json(data_str);
    if (!data) return;
    // Items are matched by name, so a changed shop order keeps progress. A stored name without an
    // item is dropped, and an item not stored keeps its state.
    for (const Shop_Item_Data& d : data->Shop_Items) {
        for (Shop_Item* item : Shop_Items_) {
            if (item->Item_Name() == d.Item_Name) {
                item->State = d.Item_State;
                break;
            }
        }
    }
}
