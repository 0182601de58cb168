#pragma once
// A finger on the real main scene's shop: taps at the centre of an element and drags the
// list, through the screen's pointer queue as a player's touches arrive.
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_system.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_item_button.h"
#include "game/shop/shop_screen.h"
#include "tests/test_support.h"

namespace test {

// Laid out first: headless, the UI is laid out only when a touch arrives.
inline engine::vec2 Centre(engine::Object& o) {
    const engine::Screen& s = engine::Screen::Of(o.Scene_World());
    engine::UI_System::Of(o.Scene_World()).Layout(engine::vec2(float(s.Width), float(s.Height)));
    return engine::Rect_Transform::Of(o).Screen_Rect().Center();
}

// Down and up on the element's centre, then a frame for the event to arrive.
inline void Tap(engine::World& world, engine::Object& o) {
    const engine::vec2 p = Centre(o);
    engine::Push_Pointer_Down(world, p);
    engine::Push_Pointer_Up(world, p);
    world.Step(1.0f / 60);
}

// A drag of dx pixels across the list over a few frames, then the finger lifts and the list
// comes to rest.
inline void Drag_List(engine::World& world, const Shop_Screen& shop, float dx) {
    engine::vec2 p = Centre(shop.Scroll_Rect->Game_Object());
    engine::Push_Pointer_Down(world, p);
    world.Step(1.0f / 60);
    constexpr int Steps = 12;
    for (int i = 0; i < Steps; ++i) {
        p.x += dx / Steps;
        engine::Push_Pointer_Move(world, p);
        world.Step(1.0f / 60);
    }
    engine::Push_Pointer_Up(world, p);
    Step_Frames(world, 90);
}

inline Shop_Item_Button* Shop_Button_For(const Shop_Screen& shop, std::string_view item_name) {
    std::vector<Shop_Item_Button*> buttons;
    shop.Shop_Menu_Content->Game_Object().Get_Components_In_Children(buttons);
    for (Shop_Item_Button* b : buttons)
        if (b->Shop_Item && b->Shop_Item->Item_Name() == item_name) return b;
    return nullptr;
}

// Drags the list until the item's button is well inside the screen; false when it never comes.
inline bool Scroll_To(engine::World& world, const Shop_Screen& shop, std::string_view item_name) {
    for (int tries = 0; tries < 6; ++tries) {
        Shop_Item_Button* b = Shop_Button_For(shop, item_name);
        if (!b) return false;
        const float x = Centre(b->Game_Object()).x;
        const float width = float(engine::Screen::Of(world).Width);
        if (x > 0.1f * width && x < 0.9f * width) return true;
        Drag_List(world, shop, x > width * 0.5f ? -0.6f * width : 0.6f * width);
    }
    return false;
}

// Whether the element's centre is inside the screen.
inline bool On_Screen(engine::World& world, engine::Object& o) {
    const engine::Screen& s = engine::Screen::Of(world);
    const engine::vec2 c = Centre(o);
    return c.x > 0 && c.y > 0 && c.x < float(s.Width) && c.y < float(s.Height);
}

}  // namespace test
