#include "game/shop/shop_item.h"

#include <algorithm>
#include <array>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"

ENGINE_REGISTER_COMPONENT(Shop_Item);

namespace {
constexpr std::array<std::string_view, 6> Item_State_Names{"Locked",  "Level_Locked", "RV_Locked",
                                                           "Buyable", "Owned",        "In_Use"};
constexpr std::array<std::string_view, 2> Toggle_Group_Names{"Group_01", "Group_02"};
}  // namespace

std::span<const std::string_view> Enum_Names(Shop_Item::e_Item_State) {
    return Item_State_Names;
}
std::span<const std::string_view> Enum_Names(Shop_Item::e_Shop_Toggle_Group) {
    return Toggle_Group_Names;
}

const std::string& Shop_Item::Item_Name() const {
    return Game_Object().Name();
}

bool Shop_Item::In_Toggle_Group(e_Shop_Toggle_Group group) const {
    return std::find(Toggle_Groups.begin(), Toggle_Groups.end(), group) != Toggle_Groups.end();
}

void Shop_Item::Reflect(engine::Fields& f) {
    f.Field("Image", Image)
        .Field("State", State)
        .Field("Unlock_Level", Unlock_Level)
        .Field("Watch_Ads", Watch_Ads)
        .Field("Price", Price)
        .Field("Toggle_Groups", Toggle_Groups);
}
