/*
 * Offers coins in return for a rewarded video. The click only requests the video and hands over
 * Give_Coins; the coins are paid when that callback runs, and the popup stays open until then
 * unless Hide_Offer is called.
 */
#include "game/ui/not_enough_coins_popup.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/audio_control.h"
#include "game/services/monetization_control.h"

ENGINE_REGISTER_COMPONENT(Not_Enough_Coins_Popup);

void Not_Enough_Coins_Popup::Reflect(engine::Fields& f) {
    f.Field("Offer_Amount", Offer_Amount);
    f.Method<&Not_Enough_Coins_Popup::Hide_Offer>("Hide_Offer", this)
        .Method<&Not_Enough_Coins_Popup::Watch_Ad_Clicked>("Watch_Ad_Clicked", this);
}

void Not_Enough_Coins_Popup::Show_Offer(int amount, engine::Action callback) {
    Ad_Watch_Callback = std::move(callback);
    Show_Offer(amount);
}

void Not_Enough_Coins_Popup::Show_Offer(int amount) {
    // Give_Coins reads this field when it pays, so a new offer shown while a video is pending
    // changes the sum paid.
    Offer_Amount = amount;
    Game_Object().Set_Active(true);
}

void Not_Enough_Coins_Popup::Hide_Offer() {
    Game_Object().Set_Active(false);
}

void Not_Enough_Coins_Popup::Watch_Ad_Clicked() {
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
    if (Quorv::Monetization_Control)
        Quorv::Monetization_Control->Show_Rewarded_Video(
            engine::Bind<&Not_Enough_Coins_Popup::Give_Coins>(this));
}

void Not_Enough_Coins_Popup::Give_Coins() {
    if (Quorv::Game_Control) Quorv::Game_Control->Earn_Coins(Offer_Amount);
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
    // Runs after the coins are added, so a purchase tried again from here finds the new balance.
    if (Ad_Watch_Callback) Ad_Watch_Callback();
    Hide_Offer();
}
