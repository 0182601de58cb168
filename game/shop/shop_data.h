#pragma once
// The saved form of the shop: every item's name and state, in shop order, as one JSON
// object {"Shop_Items":[{"Item_Name":"...","Item_State":5},...]} with no whitespace and
// the state as its number. Stores written by earlier builds hold exactly this text.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/shop/shop_item.h"

struct Shop_Item_Data {
    std::string Item_Name;
    Shop_Item::e_Item_State Item_State = Shop_Item::e_Item_State::Locked;

    Shop_Item_Data() = default;
    Shop_Item_Data(std::string item_name, Shop_Item::e_Item_State item_state)
        : Item_Name(std::move(item_name)), Item_State(item_state) {}
    friend bool operator==(const Shop_Item_Data&, const Shop_Item_Data&) = default;
};

struct Shop_Data {
    std::vector<Shop_Item_Data> Shop_Items;

    std::string To_Json() const;
    // Empty when the text is not a shop save (not JSON, nested past the parser's limit, not
    // an object, no Shop_Items array). Elements without a string name and an integer state
    // that fits 32 bits are left out; a state outside 0 to 5 is read as it stands.
    static std::optional<Shop_Data> From_Json(std::string_view text);
};
