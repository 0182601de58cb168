#pragma once
// The reveal panel of an item a level has unlocked: the item's picture, animated, and the
// buttons for how it can now be had (a rewarded video, free, or coins). The panel is up
// from Show_Screen until its completion callback has been called, once.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/unlock_info.h"

namespace engine {
class Animator;
class Object;
class UI_Image;
class UI_Text;
}  // namespace engine
class Coin_Tag;
class Delay_Show_Element;
class Shop_Item;

class Achievement_Show_Screen : public engine::Component {
  public:
    static constexpr float Click_Interval = 5.0f;  // seconds of scaled time between watch-ad presses
    static constexpr float Skip_Delay = 1.5f;      // the skip buttons come this late

    engine::Animator* Item_View = nullptr;
    engine::UI_Image* Item_Image = nullptr;
    ::Shop_Item* Unlocked_Item = nullptr;  // the item presented; not a scene field
    engine::Object* RV_Claim_Buttons = nullptr;
    ::Delay_Show_Element* RV_Skip_Button = nullptr;
    engine::Object* Free_Claim_Buttons = nullptr;
    engine::Object* Buy_Now_Buttons = nullptr;
    // The buy group's skip: a player short of coins whose coin-offer video fails can still
    // leave. Shown as late as the video group's.
    ::Delay_Show_Element* Buy_Skip_Button = nullptr;
    engine::UI_Text* Info_Text = nullptr;
    // Optional: the coin before a price in Info_Text, shown with the buy group only.
    ::Coin_Tag* Price_Coin = nullptr;
    float Click_Countdown = 0.0f;
    engine::Action Show_Complete_Callback;

    void Show_Screen(const Unlock_Info& unlocked_item, engine::Action show_complete_callback);
    void Hide_Screen();

    void Watch_Ad_Clicked();
    void Skip_Clicked();
    void Claim_Clicked();
    void Buy_Now_Clicked();
    // The item calls it once its video paid and it is in use.
    void Ad_Watched_For_Item_On_Level_Unlock();

    void Reflect(engine::Fields& f) override;
    void Update() override;

  private:
    // The item calls it once it has been bought.
    void Buy_Complete();
    // Calls the completion callback the first time only: a video or a purchase that pays
    // after the player skipped must not finish the step again.
    void Complete();

    // Whether this showing asked the item for a video or a purchase; a payment that arrives
    // for an earlier showing must not close this one.
    bool item_asked_ = false;
    bool template_kept_ = false;
    engine::Resource_Path template_sprite_;  // shown for an item without a picture
};
