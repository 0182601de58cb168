#pragma once
// The shop: gathers its items once, tells listeners when an item's state changes, and
// turns every item's state into the save string and back.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/listener_list.h"
#include "game/shop/shop_item.h"

class Shop_Control : public engine::Component {
  public:
    using Item_Change_Listener = engine::Callback<std::string, Shop_Item::e_Item_State>;

    // Every item in shop order; the control's own array.
    const std::vector<Shop_Item*>& Shop_Items() const { return Shop_Items_; }
    const std::vector<Shop_Item*>& Get_Shop_Items() const { return Shop_Items_; }

    // Ignores a listener that is already present.
    void Add_Item_Change_Listener(const Item_Change_Listener& l) { Item_Change_Listeners.Add_Unique(l); }
    void Remove_Item_Change_Listener(const Item_Change_Listener& l) { Item_Change_Listeners.Remove(l); }
    size_t Item_Change_Listener_Count() const { return Item_Change_Listeners.Size(); }
    // Called by an item after its state changed: every listener hears its name and state.
    void Item_Sate_Changed(Shop_Item* item);

    std::string Get_Save_Data() const;
    // Writes the stored states straight into the items: no notice, no toggle rule.
    void Set_Save_Data(std::string_view data_str);

    void Awake() override;

  private:
    std::vector<Shop_Item*> Shop_Items_;
    engine::Listener_List<std::string, Shop_Item::e_Item_State> Item_Change_Listeners;
};
