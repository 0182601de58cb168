/*
 * Moves one item through its states: a click is dispatched on State, and a rewarded video, a
 * purchase, a free unlock and a click on an owned item all end in Use_Item. That releases the
 * other items of the same groups, then puts this one in use through Set_State, which tells the
 * shop. A video or a coin offer may finish after the click has returned, so those paths reach the
 * clicker through the stored Click_Update_Callback.
 */
#include "game/shop/shop_item.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "game/core/game_control.h"
#include "game/core/level_number.h"
#include "game/core/quorv.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/ui/message_popup.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Shop_Item);

namespace {
// Each name must stand at the index of its state's number: Buyable is 3, so it is the fourth
// entry.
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

// The callback is stored before the dispatch because the handlers read the member. A level-locked
// click only shows the popup and leaves the callback uncalled; Unlock_Item does not call it
// either.
void Shop_Item::Item_Button_Clicked(engine::Action click_update_callback) {
    Click_Update_Callback = std::move(click_update_callback);
    switch (State) {
        case e_Item_State::Level_Locked:
            Show_Unlock_Level_Popup();
            break;
        case e_Item_State::RV_Locked:
            Watch_Ad_For_Item();
            break;
        case e_Item_State::Buyable:
            Buy_Item();
            break;
        case e_Item_State::Owned:
            Use_Item();
            if (Click_Update_Callback) Click_Update_Callback();
            break;
        default:  // Locked, In_Use and values no scene should hold
            break;
    }
}

// Watch_Ads outranks the price: with it set, a price of 500 still gives RV_Locked. Without it, 500
// gives Buyable, while 0 or less puts the item in use at once.
void Shop_Item::Unlock_Item() {
    if (Watch_Ads)
        Set_State(e_Item_State::RV_Locked);
    else if (Price <= 0)
        Use_Item();
    else
        Set_State(e_Item_State::Buyable);
}

void Shop_Item::Ad_Watched_For_Item() {
    // The gate keeps its callback, so a late or repeated success must not act twice.
    if (State != e_Item_State::RV_Locked) return;
    // Leaves RV_Locked before the callback runs, so a success repeated from inside the callback
    // already fails the check above.
    Use_Item();
    if (Click_Update_Callback) Click_Update_Callback();
}

void Shop_Item::Show_Unlock_Level_Popup() {
    // Due once the level of index Unlock_Level is beaten: the HUD calls that one LEVEL n + 1.
    if (Quorv::UI_Control && Quorv::UI_Control->Message_Popup_Control)
        Quorv::UI_Control->Message_Popup_Control->Show_Mesage(
            "Beat Level " + std::to_string(Level_Number(Unlock_Level)) + " to unlock!");
}

void Shop_Item::Watch_Ad_For_Item() {
    if (Quorv::Monetization_Control)
        Quorv::Monetization_Control->Show_Rewarded_Video(engine::Bind<&Shop_Item::Ad_Watched_For_Item>(this));
    Play_Light_Impact();
}

// When Spend_Coins returns false, this call does nothing more: the callback stays stored for the
// retry in Click_After_Ad_Watch.
void Shop_Item::Buy_Item() {
    if (!Quorv::Game_Control) return;
    // A price below 0 means free; spending it would pay the player.
    if (!Quorv::Game_Control->Spend_Coins(std::max(Price, 0),
                                          engine::Bind<&Shop_Item::Click_After_Ad_Watch>(this)))
        return;
    Use_Item();
    Play_Light_Impact();
    if (Click_Update_Callback) Click_Update_Callback();
}

void Shop_Item::Click_After_Ad_Watch() {
    // Passes a copy, so storing it again does not lose it. Going through the dispatch reads State
    // afresh: an item already in use by now is not bought twice.
    Item_Button_Clicked(Click_Update_Callback);
}

void Shop_Item::Use_Item() {
    if (Quorv::Shop_Control)
        for (e_Shop_Toggle_Group group : Toggle_Groups)
            Unuse_Toggle_Group(Quorv::Shop_Control->Shop_Items(), group);
    // Comes after the release, so listeners hear the others become Owned before this one becomes
    // In_Use.
    Set_State(e_Item_State::In_Use);
    Play_Light_Impact();
}

// An item sharing both groups is released in the first pass and skipped in the second, being Owned
// by then.
void Shop_Item::Unuse_Toggle_Group(const std::vector<Shop_Item*>& items, e_Shop_Toggle_Group group) {
    for (Shop_Item* other : items) {
        if (other != this && other->In_Toggle_Group(group) && other->State == e_Item_State::In_Use)
            other->Set_State(e_Item_State::Owned);
    }
}

// Setting the same state again sends no notice. The field is written first, so a listener that
// reads the item sees the new state.
void Shop_Item::Set_State(e_Item_State new_state) {
    if (new_state == State) return;
    State = new_state;
    if (Quorv::Shop_Control) Quorv::Shop_Control->Item_Sate_Changed(this);
}

void Shop_Item::Play_Light_Impact() {
    engine::Haptics::Of(World()).Play({.Kind = engine::Haptic_Kind::Light_Impact,
                                       .Fallback_Vibration = false,
                                       .Rumble_Controllers = true,
                                       .Host = this,
                                       .Controller_Id = -1});
}
