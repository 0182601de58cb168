#pragma once
// One button of the shop's list: the item's picture and price and one of five views for its
// state. A click goes to the screen's handler; while the item waits for a rewarded video, a
// click is taken at most once every Click_Interval seconds of game time, so a fast second tap
// asks for no second video.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {
class Object;
class UI_Image;
class UI_Text;
}  // namespace engine
class Shop_Item;

class Shop_Item_Button : public engine::Component {
  public:
    static constexpr float Click_Interval = 5.0f;

    // Set when the button is made for an item; the template has none.
    ::Shop_Item* Shop_Item = nullptr;
    engine::Object* In_Use_View = nullptr;
    engine::Object* Owned_View = nullptr;
    engine::Object* Buyable_View = nullptr;
    // Always hidden by the redraw; nothing shows it.
    engine::Object* Buy_Confirm_Bg = nullptr;
    engine::Object* Watch_Ads_View = nullptr;
    engine::Object* Locked_View = nullptr;
    engine::UI_Image* Item_Icon = nullptr;
    engine::UI_Text* Item_Price = nullptr;
    engine::UI_Text* Unlock_Level = nullptr;
    // The item's name with spaces for underscores; optional.
    engine::UI_Text* Item_Name_Text = nullptr;
    float Click_Countdown = 0.0f;
    engine::Callback<::Shop_Item*> Click_Callback;

    void Init_Button(::Shop_Item* item, engine::Callback<::Shop_Item*> click_callback);
    // Redraws the views, the picture and the texts from the item.
    void Update_Button();
    // Bound to the button's own click in the scene.
    void Click_Button();

    void Update() override;
    void Reflect(engine::Fields& f) override;
};
