// The main scene's UI as the smallest phone shows it: every control a finger can press is big
// enough to hit, and one coin picture stands wherever coins are counted or priced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item_button.h"
#include "game/shop/shop_screen.h"
#include "game/ui/coin_tag.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/tap_button.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace {

// A finger's pad: the usual guideline for touch targets, in CSS pixels.
constexpr float Min_Target = 44.0f;

std::string Path_Of(const engine::Object& o) {
    std::string path = o.Name();
    for (const engine::Transform* t = o.Transform().Parent(); t; t = t->Parent())
        path = t->Owner().Name() + "/" + path;
    return path;
}

// Where a press reaches the control: the touch-blocking graphics of its object and below.
engine::UI_Rect Hit_Rect(engine::Object& control) {
    std::vector<engine::UI_Graphic*> graphics;
    control.Get_Components_In_Children(graphics, true);
    engine::UI_Rect hit{engine::vec2(1e9f), engine::vec2(-1e9f)};
    for (engine::UI_Graphic* g : graphics) {
        if (!g->Raycast_Target) continue;
        const engine::UI_Rect r = engine::Rect_Transform::Of(g->Game_Object()).Screen_Rect();
        hit.Min = glm::min(hit.Min, glm::min(r.Min, r.Max));
        hit.Max = glm::max(hit.Max, glm::max(r.Min, r.Max));
    }
    return hit;
}

class Main_UI_Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
        // A small phone held upright, at one CSS pixel per screen pixel.
        engine::Screen& screen = engine::Screen::Of(world);
        screen.Width = 360;
        screen.Height = 640;
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        scene = r.Handle;
    }
    void TearDown() override {
        Quorv::Clear();
        engine::Log::Set_Console(true);
    }

    // Every component of the kind in the main scene, shown or not.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (engine::Object* root : world.Root_Objects(scene)) root->Get_Components_In_Children(out, true);
        return out;
    }

    test::Headless_World world{test::Test_Options(RUNNER_SOURCE_ASSETS)};
    engine::Scene_Handle scene;
};

}  // namespace

TEST_F(Main_UI_Layout, EveryControlIsAtLeastAFingerWideAndTallOnASmallPhone) {
    test::Step_Frames(world, 12);  // the home screen is up
    // The shop's item buttons exist only while it is open.
    Shop_Screen& shop = *Quorv::UI_Control->Shop_Screen;
    shop.Show();
    engine::UI_System::Of(world).Layout(engine::vec2(360.0f, 640.0f));

    std::vector<engine::Object*> controls;
    for (engine::UI_Button* b : All<engine::UI_Button>()) controls.push_back(&b->Game_Object());
    for (Tap_Button* b : All<Tap_Button>()) controls.push_back(&b->Game_Object());
    // The home, shop, settings, pause, result, reveal and popup buttons, and one per shop item.
    const std::vector<Shop_Item_Button*> cards = All<Shop_Item_Button>();
    ASSERT_EQ(cards.size(), Quorv::Shop_Control->Shop_Items().size() + 1)
        << "the template and the built buttons";
    EXPECT_GE(controls.size(), 28u + Quorv::Shop_Control->Shop_Items().size());
    for (engine::Object* control : controls) {
        const engine::UI_Rect hit = Hit_Rect(*control);
        const engine::vec2 size = hit.Max - hit.Min;
        EXPECT_TRUE(size.x >= Min_Target && size.y >= Min_Target)
            << Path_Of(*control) << ": " << size.x << " x " << size.y << " CSS px";
    }
    // On a card the state's pill is what reads as its button: the finger aims at it.
    for (Shop_Item_Button* card : cards)
        for (engine::Object* view : {card->In_Use_View, card->Owned_View, card->Buyable_View,
                                     card->Watch_Ads_View, card->Locked_View}) {
            const engine::vec2 size = engine::Rect_Transform::Of(*view).Screen_Rect().Size();
            EXPECT_TRUE(size.x >= Min_Target && size.y >= Min_Target)
                << Path_Of(*view) << ": " << size.x << " x " << size.y << " CSS px";
        }
}

// Coins read the same wherever they are counted or priced: the home screen, the HUD, the shop
// and its cards, the result screens and the popups.
TEST_F(Main_UI_Layout, EveryCoinIconIsTheOneCoinPictureInItsOwnColours) {
    std::vector<std::string> coins;
    for (engine::UI_Image* image : All<engine::UI_Image>()) {
        const engine::Object& o = image->Game_Object();
        const std::string parent = o.Transform().Parent() ? o.Transform().Parent()->Owner().Name() : "";
        const bool coin_icon = o.Name() == "Coin" || o.Name() == "Coin_Icon" ||
                               (o.Name() == "Icon" && parent.find("Coin") != std::string::npos);
        if (!coin_icon && image->Sprite.Path != "sprites/ui/coin.png") continue;
        const std::string path = Path_Of(o);
        coins.push_back(path);
        EXPECT_EQ(image->Sprite.Path, "sprites/ui/coin.png") << path;
        EXPECT_EQ(image->Color, engine::vec4(1.0f)) << path << ": tinted, it would not be the same coin";
        EXPECT_EQ(o.Transform().Local_Euler_Angles().z, 0.0f) << path << ": turned, it reads as a diamond";
    }
    for (const char* expected :
         {"UI/Home_Screen/Coins_Panel/Coin_Icon", "Game_UI/Game_Screen/Coins/Icon",
          "Shop_UI/Shop_Screen/Coins_Panel/Coin_Icon",
          "Shop_UI/Shop_Screen/Item_Button_Template/Buyable_View/Coin",
          "Popup_UI/Not_Enough_Coins_Popup/Panel/Icon", "Game_UI/Level_Completed/Gained_Text/Coin_Icon",
          "Game_UI/Achievement_Show/Info_Text/Coin_Icon"})
        EXPECT_NE(std::find(coins.begin(), coins.end(), expected), coins.end()) << expected;
}

// A line of coins on the result screen and the reveal: the coin just before the written text, the
// pair centred where the text stands, and neither when there is nothing to count.
TEST_F(Main_UI_Layout, TheCoinBeforeALineOfCoinsSitsJustLeftOfItAndThePairStaysCentred) {
    Level_Completed_Screen& won = *Quorv::UI_Control->Level_Completed_Screen;
    ASSERT_NE(won.Gained_Coin, nullptr);
    ASSERT_NE(Quorv::UI_Control->Achievement_Show_Screen->Price_Coin, nullptr);
    engine::Rect_Transform& text_rect = engine::Rect_Transform::Of(won.Gained_Text->Game_Object());
    const float centre = text_rect.Canvas_Rect().Center().x;
    won.Show({});
    for (int coins : {40, 12345, 7}) {
        SCOPED_TRACE(coins);
        Quorv::Game_Control->Current_Level_Coins = coins;
        won.Set_Gained_Text();
        const engine::UI_Rect icon = won.Gained_Coin->Icon->Canvas_Rect();
        ASSERT_TRUE(won.Gained_Coin->Icon->Game_Object().Active_In_Hierarchy());
        const float line = won.Gained_Text->Preferred_Width();
        ASSERT_GT(line, 100.0f) << "the font measures the line";
        const float text_centre = text_rect.Canvas_Rect().Center().x;
        const float line_left = text_centre - 0.5f * line;
        EXPECT_LT(icon.Max.x, line_left) << "left of the text";
        EXPECT_GT(icon.Max.x, line_left - 40.0f) << "and close to it";
        EXPECT_NEAR(0.5f * (icon.Min.x + text_centre + 0.5f * line), centre, 1.0f) << "the pair is centred";
    }
    Quorv::Game_Control->Current_Level_Coins = 0;
    won.Set_Gained_Text();
    EXPECT_FALSE(won.Gained_Coin->Icon->Game_Object().Active_Self());
    EXPECT_NEAR(text_rect.Canvas_Rect().Center().x, centre, 1e-3f) << "the text is back where it stood";

    // The reveal prices an item in coins, not dollars; a video or free item shows no coin.
    Achievement_Show_Screen& reveal = *Quorv::UI_Control->Achievement_Show_Screen;
    const engine::Object& price_coin = reveal.Price_Coin->Icon->Game_Object();
    Shop_Item* for_sale = nullptr;
    Shop_Item* by_video = nullptr;
    for (Shop_Item* item : Quorv::Shop_Control->Shop_Items()) {
        if (item->Item_Name() == "Skin_Ninja") for_sale = item;
        if (item->Item_Name() == "Trail_Rainbow") by_video = item;
    }
    ASSERT_TRUE(for_sale && by_video);
    for_sale->State = Shop_Item::e_Item_State::Buyable;
    by_video->State = Shop_Item::e_Item_State::RV_Locked;
    reveal.Show_Screen({for_sale, 3}, {});
    EXPECT_EQ(reveal.Info_Text->Text(), std::to_string(for_sale->Price));
    EXPECT_TRUE(price_coin.Active_In_Hierarchy());
    reveal.Show_Screen({by_video, 1}, {});
    EXPECT_EQ(reveal.Info_Text->Text(), "Free");
    EXPECT_FALSE(price_coin.Active_Self());
}
