/*
 * Draws one item as a list button and passes clicks on to the handler given in Init_Button. Each
 * redraw reads the item afresh and keeps no copy of its state. Nothing here redraws after a click
 * or a state change, so the owner has to call Update_Button then. Click_Button and Update share
 * Click_Countdown, which holds back repeated clicks only while the item waits for a video.
 */
#include "game/shop/shop_item_button.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/level_number.h"
#include "game/core/quorv.h"
#include "game/services/audio_control.h"
#include "game/shop/shop_item.h"

ENGINE_REGISTER_COMPONENT(Shop_Item_Button);

namespace {

using State = Shop_Item::e_Item_State;

// "Skin_Blue" reads "Skin Blue"; a name longer than the buffer is cut.
void Write_Name(engine::UI_Text& text, std::string_view name) {
    // The text is passed with its length, so all 64 bytes can hold characters and no terminator is
    // needed.
    char buffer[64];
    const std::size_t n = std::min(name.size(), sizeof buffer);
    std::replace_copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), buffer, '_', ' ');
    text.Set_Text(std::string_view(buffer, n));
}

}  // namespace

void Shop_Item_Button::Reflect(engine::Fields& f) {
    // The redraw calls through every view, the icon and both texts without a check.
    f.Field("In_Use_View", In_Use_View, engine::Required)
        .Field("Owned_View", Owned_View, engine::Required)
        .Field("Buyable_View", Buyable_View, engine::Required)
        .Field("Buy_Confirm_Bg", Buy_Confirm_Bg, engine::Required)
        .Field("Watch_Ads_View", Watch_Ads_View, engine::Required)
        .Field("Locked_View", Locked_View, engine::Required)
        .Field("Item_Icon", Item_Icon, engine::Required)
        .Field("Item_Price", Item_Price, engine::Required)
        .Field("Unlock_Level", Unlock_Level, engine::Required)
        .Field("Item_Name_Text", Item_Name_Text);
    f.Method<&Shop_Item_Button::Click_Button>("Click_Button", this);
}

// The item must be set before the redraw, which returns at once on a null item and leaves the
// template's look.
void Shop_Item_Button::Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> click_callback) {
    Shop_Item = item;
    Click_Callback = std::move(click_callback);
    Update_Button();
}

void Shop_Item_Button::Update_Button() {
    if (!Shop_Item) return;
    // Everything is hidden first, so the view of the previous state cannot stay up beside the one
    // the switch turns on.
    for (engine::Object* view :
         {In_Use_View, Owned_View, Buyable_View, Buy_Confirm_Bg, Watch_Ads_View, Locked_View})
        view->Set_Active(false);
    // Until an item has a picture of its own, the template's stays.
    if (!Shop_Item->Image.Empty()) Item_Icon->Set_Sprite(Shop_Item->Image);
    // Written in every state; whether the player sees it depends on the views. The level text
    // below is rewritten only for a level-locked item and otherwise keeps its old content.
    Item_Price->Set_Number(Shop_Item->Price);
    if (Item_Name_Text) Write_Name(*Item_Name_Text, Shop_Item->Item_Name());
    // The level whose completion unlocks the item, numbered as the HUD numbers it.
    if (Shop_Item->State == State::Level_Locked && Shop_Item->Unlock_Level >= 0)
        Unlock_Level->Set_Number(Level_Number(Shop_Item->Unlock_Level), "Lvl ");
    switch (Shop_Item->State) {
        case State::RV_Locked:
            Watch_Ads_View->Set_Active(true);
            break;
        case State::Buyable:
            Buyable_View->Set_Active(true);
            break;
        case State::Owned:
            Owned_View->Set_Active(true);
            break;
        case State::In_Use:
            In_Use_View->Set_Active(true);
            break;
        default:
            Locked_View->Set_Active(true);
            break;  // Level_Locked, Locked, or a value out of range
    }
}

void Shop_Item_Button::Click_Button() {
    if (!Shop_Item) return;
    // With an interval of 5, a click at 0 seconds is taken and one at 3 seconds is dropped. In
    // other states the countdown is not looked at, so an owned item answers every click.
    if (Shop_Item->State == State::RV_Locked && Click_Countdown > 0.0f) return;
    Click_Countdown = Click_Interval;
    // State is read before the handler runs: an owned item that the handler puts in use still gets
    // its click sound. A click on an item in use is silent but still reaches the handler.
    if (Shop_Item->State != State::In_Use && Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
    if (Click_Callback) Click_Callback(Shop_Item);
}

// The countdown stands still in other states. It may end slightly below zero, which the test for
// more than 0 in Click_Button allows.
void Shop_Item_Button::Update() {
    if (Shop_Item && Shop_Item->State == State::RV_Locked && Click_Countdown > 0.0f)
        Click_Countdown -= World().Time().Delta_Time;
}
