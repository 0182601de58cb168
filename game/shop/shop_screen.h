#pragma once
// The shop panel: every shop item as a button in a horizontal scrolling list. Opening builds
// the buttons afresh from the template, closing throws them away and saves the game; scene
// buttons open and close it. While it is open the home screen holds its automatic play.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/shop/shop_item.h"

namespace engine {
class Object;
class Rect_Transform;
class UI_Scroll_View;
class UI_Text;
}  // namespace engine
class Shop_Item_Button;

class Shop_Screen : public engine::Component {
  public:
    // Copied once per item; kept inactive and outside the content.
    Shop_Item_Button* Item_Button_Template = nullptr;
    engine::UI_Scroll_View* Scroll_Rect = nullptr;
    engine::Rect_Transform* Shop_Menu_Content = nullptr;
    // The wallet while the shop is open; optional.
    engine::UI_Text* Coins_Text = nullptr;

    // Adds one button per item to whatever the list holds.
    void Show();
    void Hide();

    void Update() override;
    void Reflect(engine::Fields& f) override;

  private:
    void Build_Shop_Menu();
    void Button_Clicked(Shop_Item* shop_item);
    void Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state);
    void Update_Buttons();
    void Show_Coins();

    int Shown_Coins = -1;
    bool Coins_Shown = false;
};
