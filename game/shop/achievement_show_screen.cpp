#include "game/shop/achievement_show_screen.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/coin_tag.h"
#include "game/ui/delay_show_element.h"

ENGINE_REGISTER_COMPONENT(Achievement_Show_Screen);

namespace {
using State = Shop_Item::e_Item_State;

void Menu_Click() {
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
}
}  // namespace

void Achievement_Show_Screen::Reflect(engine::Fields& f) {
    // Show_Screen sets the groups, the skip button and the text without a check.
    f.Field("Item_View", Item_View, engine::Required)
        .Field("Item_Image", Item_Image, engine::Required)
        .Field("RV_Claim_Buttons", RV_Claim_Buttons, engine::Required)
        .Field("RV_Skip_Button", RV_Skip_Button, engine::Required)
        .Field("Free_Claim_Buttons", Free_Claim_Buttons, engine::Required)
        .Field("Buy_Now_Buttons", Buy_Now_Buttons, engine::Required)
        .Field("Buy_Skip_Button", Buy_Skip_Button)
        .Field("Info_Text", Info_Text, engine::Required)
        .Field("Price_Coin", Price_Coin);
    f.Method<&Achievement_Show_Screen::Watch_Ad_Clicked>("Watch_Ad_Clicked", this)
        .Method<&Achievement_Show_Screen::Skip_Clicked>("Skip_Clicked", this)
        .Method<&Achievement_Show_Screen::Claim_Clicked>("Claim_Clicked", this)
        .Method<&Achievement_Show_Screen::Buy_Now_Clicked>("Buy_Now_Clicked", this);
}

void Achievement_Show_Screen::Show_Screen(const Unlock_Info& unlocked_item,
                                          engine::Action show_complete_callback) {
    Click_Countdown = 0.0f;
    Show_Complete_Callback = std::move(show_complete_callback);
    item_asked_ = false;
    Unlocked_Item = unlocked_item.Shop_Item;
    Game_Object().Set_Active(true);
    Info_Text->Set_Text("Free");

    const State state = Unlocked_Item ? Unlocked_Item->State : State::Locked;
    const int price = Unlocked_Item ? Unlocked_Item->Price : 0;
    const bool video = state == State::RV_Locked;
    const bool free = !video && price <= 0;
    const bool buy = !video && !free;
    RV_Claim_Buttons->Set_Active(video);
    Free_Claim_Buttons->Set_Active(free);
    Buy_Now_Buttons->Set_Active(buy);
    if (video) RV_Skip_Button->Show_Element(Skip_Delay);
    if (buy) {
        // The price is in coins: the coin picture stands before it ("$" only in a scene without one).
        Info_Text->Set_Number(price, Price_Coin ? "" : "$");
        if (Buy_Skip_Button) Buy_Skip_Button->Show_Element(Skip_Delay);
    }
    if (Price_Coin) Price_Coin->Show(buy);

    if (Item_Image) {
        if (!template_kept_) template_sprite_ = Item_Image->Sprite, template_kept_ = true;
        // Until an item has a picture of its own, the panel's placeholder stands in.
        const bool has_picture = Unlocked_Item && !Unlocked_Item->Image.Empty();
        Item_Image->Set_Sprite(has_picture ? Unlocked_Item->Image : template_sprite_);
    }
    if (Item_View) Item_View->Play("Item_Animation");

    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_New_Item();
    engine::Haptics::Of(World()).Play({.Kind = engine::Haptic_Kind::Success,
                                       .Fallback_Vibration = false,
                                       .Rumble_Controllers = true,
                                       .Host = this,
                                       .Controller_Id = -1});
}

// The completion callback that Achievement_Control passes in calls this; Complete itself leaves
// the panel open.
void Achievement_Show_Screen::Hide_Screen() {
    Game_Object().Set_Active(false);
}

void Achievement_Show_Screen::Update() {
    // The last step may go below zero, which is why the click test asks for greater than zero and
    // not for equality.
    if (Click_Countdown > 0.0f) Click_Countdown -= World().Time().Delta_Time;
}

void Achievement_Show_Screen::Watch_Ad_Clicked() {
    if (Click_Countdown > 0.0f || !Unlocked_Item) return;
    Click_Countdown = Click_Interval;
    // Must be set before the item is called: the reward can arrive inside that call, and the
    // handler ignores it while this is false.
    item_asked_ = true;
    // With ads off the video pays at once and the panel closes inside this call.
    Unlocked_Item->Item_Button_Clicked(
        engine::Bind<&Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock>(this));
    Menu_Click();
    if (Quorv::Analytics_Control)
        Quorv::Analytics_Control->Send_Watch_Ad_Clicked_On_Unlock_Screen(Unlocked_Item->Item_Name());
}

// The flag refuses a result before the player has asked in this showing, and the empty callback
// refuses one that comes after the step has ended.
void Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock() {
    // After a skip the item is still put in use (by the item itself); the step is over.
    if (!item_asked_ || !Show_Complete_Callback) return;
    Menu_Click();
    Complete();
}

void Achievement_Show_Screen::Skip_Clicked() {
    Menu_Click();
    // Reported before Complete, since the callback run there could show the panel for another item
    // and replace Unlocked_Item.
    if (Quorv::Analytics_Control && Unlocked_Item)
        Quorv::Analytics_Control->Send_Skip_Clicked_On_Unlock_Screen(Unlocked_Item->Item_Name());
    Complete();
}

// Has to end the step without an item as well, because Show_Screen offers the free group in that
// case.
void Achievement_Show_Screen::Claim_Clicked() {
    // The free item is in use already: the click changes nothing.
    if (Unlocked_Item) Unlocked_Item->Item_Button_Clicked();
    Menu_Click();
    Complete();
}

void Achievement_Show_Screen::Buy_Now_Clicked() {
    if (!Unlocked_Item) return;
    // Set first, so that a purchase finishing inside the call below passes the check in
    // Buy_Complete.
    item_asked_ = true;
    // Too few coins opens the coin offer above the panel; the purchase then waits for its video.
    Unlocked_Item->Item_Button_Clicked(engine::Bind<&Achievement_Show_Screen::Buy_Complete>(this));
    Menu_Click();
    if (Quorv::Analytics_Control)
        Quorv::Analytics_Control->Send_Buy_Now_Clicked_On_Unlock_Screen(Unlocked_Item->Item_Name());
}

void Achievement_Show_Screen::Buy_Complete() {
    // A purchase that finishes after a skip stops here, without the sound and without ending the
    // step twice.
    if (!item_asked_ || !Show_Complete_Callback) return;
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Buy_Item();
    Complete();
}

void Achievement_Show_Screen::Complete() {
    if (!Show_Complete_Callback) return;
    // The callback is moved out and the member emptied before the call, because the callee may
    // show the panel again and store a new callback, which clearing afterwards would wipe out.
    engine::Action done = std::move(Show_Complete_Callback);
    Show_Complete_Callback = {};
    done();
}
