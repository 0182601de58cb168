#pragma once
// Shown when a purchase lacks coins: offers the price for a rewarded video, then lets the
// interrupted purchase run again through the stored callback.
#include "engine/core/callback.h"
#include "engine/core/component.h"

class Not_Enough_Coins_Popup : public engine::Component {
  public:
    int Offer_Amount = 500;
    // Kept after use.
    engine::Action Ad_Watch_Callback;

    void Show_Offer(int amount, engine::Action callback);
    // Keeps the stored callback.
    void Show_Offer(int amount);
    void Hide_Offer();
    // The video button: asks for a rewarded video that pays through Give_Coins.
    void Watch_Ad_Clicked();
    // Pays Offer_Amount, then runs Ad_Watch_Callback, then hides.
    void Give_Coins();

    void Reflect(engine::Fields& f) override;
};
