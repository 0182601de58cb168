/*
 * Fills a list with item buttons on opening and carries each click to its item and back to the
 * display. Button_Clicked notes the state before the click and hands the item an action; once the
 * item is obtained or put in use, that action runs Click_Update, which picks sound and analytics
 * by the earlier state and redraws. Show and Hide belong in pairs, since Show takes the home
 * screen's hold and adds buttons, while Hide removes them, saves and releases the hold.
 */
#include "game/shop/shop_screen.h"

#include <string_view>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/object_copy.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "game/services/audio_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item_button.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Shop_Screen);

using State = Shop_Item::e_Item_State;

void Shop_Screen::Reflect(engine::Fields& f) {
    f.Field("Item_Button_Template", Item_Button_Template, engine::Required)
        .Field("Scroll_Rect", Scroll_Rect, engine::Required)
        .Field("Shop_Menu_Content", Shop_Menu_Content, engine::Required)
        .Field("Coins_Text", Coins_Text);
    f.Method<&Shop_Screen::Show>("Show", this).Method<&Shop_Screen::Hide>("Hide", this);
}

void Shop_Screen::Show() {
    // Before anything else, so a press due this very frame is already held.
    if (Quorv::UI_Control && Quorv::UI_Control->Home_Screen) Quorv::UI_Control->Home_Screen->Hold_Auto_Play();
    Game_Object().Set_Active(true);
    Build_Shop_Menu();
    Show_Coins();
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
}

void Shop_Screen::Hide() {
    Game_Object().Set_Active(false);
    engine::Object& content = Shop_Menu_Content->Game_Object();
    // Building only adds, so buttons left here would be joined by a second set: 8 items opened
    // twice would show 16.
    for (engine::Transform* child : content.Transform().Children()) World().Destroy(child->Owner());
    if (Quorv::Game_Control) Quorv::Game_Control->Save_Game_Data();
    if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
    if (Quorv::UI_Control && Quorv::UI_Control->Home_Screen)
        Quorv::UI_Control->Home_Screen->Release_Auto_Play();
}

void Shop_Screen::Build_Shop_Menu() {
    if (Quorv::Shop_Control) {
        engine::Object& content = Shop_Menu_Content->Game_Object();
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items()) {
            engine::Object& copy = engine::Copy_Object(Item_Button_Template->Game_Object(), &content);
            // The template stays hidden; its copies are the list.
            copy.Set_Active(true);
            if (auto* button = copy.Get_Component<Shop_Item_Button>())
                button->Init_Button(item, engine::Bind<&Shop_Screen::Button_Clicked>(this));
        }
    }
    Scroll_Rect->Set_Horizontal_Normalized_Position(0.0f);
}

void Shop_Screen::Button_Clicked(Shop_Item* shop_item) {
    if (!shop_item) return;
    // Copied now because the item is already In_Use when the action runs, and a purchase could no
    // longer be told from a video.
    const State prev_state = shop_item->State;
    Shop_Screen* self = this;
    // The lambda captures by value, as it may run long after this method has returned.
    shop_item->Item_Button_Clicked(engine::Action::From(
        [self, shop_item, prev_state] { self->Click_Update(shop_item, prev_state); }, this));
}

void Shop_Screen::Click_Update(Shop_Item* shop_item, State prev_state) {
    // A purchase retried after the coin offer's video still arrives as Buyable, since the item
    // passes the same action along. An Owned item matches neither branch and only brings the
    // redraw.
    if (prev_state == State::Buyable) {
        if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Buy_Item();
        if (Quorv::Analytics_Control)
            Quorv::Analytics_Control->Send_Buy_Now_Clicked_On_Shop(shop_item->Item_Name());
    } else if (prev_state == State::RV_Locked) {
        if (Quorv::Audio_Control) Quorv::Audio_Control->Play_Menu_Click();
        if (Quorv::Analytics_Control)
            Quorv::Analytics_Control->Send_Watch_Ad_Clicked_On_Shop(shop_item->Item_Name());
    }
    Update_Buttons();
    Show_Coins();
}

void Shop_Screen::Update_Buttons() {
    // Every button: the toggle-group rule may have changed items other than the clicked one.
    std::vector<Shop_Item_Button*> buttons;
    Shop_Menu_Content->Game_Object().Get_Components_In_Children(buttons);
    for (Shop_Item_Button* button : buttons) button->Update_Button();
}

void Shop_Screen::Update() {
    // Asked on each update, so coins that change without a click on an item still reach the text.
    Show_Coins();
}

void Shop_Screen::Show_Coins() {
    if (!Coins_Text || !Quorv::Game_Control) return;
    const int coins = Quorv::Game_Control->Coins;
    // The flag forces the first write whatever the balance is; -1 alone could be mistaken for a
    // shown value. After that, 500 followed by 500 writes nothing, while 500 followed by 350 does.
    if (Coins_Shown && coins == Shown_Coins) return;
    Coins_Text->Set_Number(coins);
    Shown_Coins = coins;
    Coins_Shown = true;
}
