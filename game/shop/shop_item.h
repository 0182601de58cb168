#pragma once
// One shop item: its picture, its price, how it is obtained, the toggle groups it shares
// with other items, and the state the player has reached with it. The name of the object
// that carries it is the item's identity in saves and change notices. The shop screen and
// the unlock screen drive it only through its public operations; it never saves itself.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

class Shop_Item : public engine::Component {
  public:
    // Stored as its number (0 to 5) in the save string.
    enum class e_Item_State : std::int32_t {
        Locked = 0,
        Level_Locked = 1,
        RV_Locked = 2,
        Buyable = 3,
        Owned = 4,
        In_Use = 5,
    };
    // At most one item of a group is in use at a time.
    enum class e_Shop_Toggle_Group : std::int32_t {
        Group_01 = 0,
        Group_02 = 1,
    };

    engine::Resource_Path Image;
    e_Item_State State = e_Item_State::RV_Locked;
    int Unlock_Level = 0;
    bool Watch_Ads = true;
    int Price = 0;
    std::vector<e_Shop_Toggle_Group> Toggle_Groups;
    // Handed in with the latest click; never set from the scene.
    engine::Action Click_Update_Callback;

    const std::string& Item_Name() const;
    bool In_Toggle_Group(e_Shop_Toggle_Group group) const;

    // Acts by State; click_update_callback replaces the stored one, even when empty, and is
    // called once the item has been obtained or put in use.
    void Item_Button_Clicked(engine::Action click_update_callback = {});
    // A level-locked item reached its level; the state it is in now is not looked at.
    void Unlock_Item();
    // The rewarded video's success; ignored unless the item is still waiting for it.
    void Ad_Watched_For_Item();

    void Reflect(engine::Fields& f) override;

  private:
    void Show_Unlock_Level_Popup();
    void Watch_Ad_For_Item();
    void Buy_Item();
    // The coin offer's retry after its video credited the price.
    void Click_After_Ad_Watch();
    void Use_Item();
    void Unuse_Toggle_Group(const std::vector<Shop_Item*>& items, e_Shop_Toggle_Group group);
    void Set_State(e_Item_State new_state);
    void Play_Light_Impact();
};

// Value names in order from 0, so scenes write states and groups by name.
std::span<const std::string_view> Enum_Names(Shop_Item::e_Item_State);
std::span<const std::string_view> Enum_Names(Shop_Item::e_Shop_Toggle_Group);
