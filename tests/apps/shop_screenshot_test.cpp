// The shop drawn offscreen over the real main scene as a player sees it: every state view on
// one screen, the list scrolled to its end, and the coin offer above the shop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/render/renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/shop/shop_control.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/game/shop/shop_touch.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// A colour rule for one view's band.
using Colour_Test = bool (*)(int r, int g, int b);
bool Green(int r, int g, int b) {
    return g > 150 && r < 110 && b < 130;
}
bool Blue(int r, int g, int b) {
    return b > 200 && r < 120 && g > 100 && g < 190;
}
bool Orange(int r, int g, int b) {
    return r > 220 && g > 110 && g < 190 && b < 80;
}
bool Purple(int r, int g, int b) {
    return r > 160 && g < 90 && b > 180;
}
bool Grey(int r, int g, int b) {
    return r > 70 && r < 120 && g > 70 && g < 120 && b > 90 && b < 150;
}
bool Offer_Panel(int r, int g, int b) {
    return r < 70 && g > 40 && g < 80 && b > 110 && b < 160;
}

class Shop_Shots : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data_ = fs::temp_directory_path() / ("shop_shots_" + std::to_string(::getpid()));
        fs::remove_all(data_);
        test::Offscreen_World w = test::Make_Offscreen_World(data_, engine::Ad_Mode::Demo);
        world_ = std::move(w.World);
        renderer_ = w.Renderer;
        if (!renderer_) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
        const engine::Scene_Result r = world_->Load_Scene_Now("Main");
        ASSERT_TRUE(r.Ok) << r.Error;
        fs::create_directories(RUNNER_ARTEFACT_DIR);
        test::Step_Frames(*world_, 30);  // the cover fades off the home screen
        shop_ = Quorv::UI_Control->Shop_Screen;
        test::Tap(*world_, *world_->Find_Path(world_->Main_Scene(), "UI/Home_Screen/Shop_Button"));
        ASSERT_TRUE(shop_->Game_Object().Active_In_Hierarchy());
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
        fs::remove_all(data_);
    }
    Shop_Item* Item(std::string_view name) const {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) return item;
        return nullptr;
    }
    // The share of a box near the left end of a button's state band, above its label and beside
    // its icon, that passes the test.
    double Band_Share(const engine::Image_Data& img, std::string_view item, Colour_Test is) {
        Shop_Item_Button* b = test::Shop_Button_For(*shop_, item);
        if (!b) return 0.0;
        const engine::Screen& s = engine::Screen::Of(*world_);
        const engine::vec2 sx(float(img.Width) / float(s.Width), float(img.Height) / float(s.Height));
        const engine::UI_Rect r = engine::Rect_Transform::Of(*b->Locked_View).Screen_Rect();
        const float x0 = (r.Min.x + 0.06f * r.Width()) * sx.x, x1 = (r.Min.x + 0.14f * r.Width()) * sx.x;
        const float y0 = (r.Min.y + 0.35f * r.Height()) * sx.y, y1 = (r.Min.y + 0.48f * r.Height()) * sx.y;
        return test::Share(img, x0 / float(img.Width), y0 / float(img.Height), x1 / float(img.Width),
                           y1 / float(img.Height), [&](int r_, int g_, int b_) { return is(r_, g_, b_); });
    }

    fs::path data_;
    std::unique_ptr<engine::World> world_;
    engine::Renderer* renderer_ = nullptr;
    Shop_Screen* shop_ = nullptr;
    test::Quiet_Log quiet_;
};

}  // namespace

TEST_F(Shop_Shots, EveryStateViewOnOneScreenThenTheListScrolledToItsEnd) {
    // Trail_Fire bought out of sight displaces Trail_Default, which shows as owned.
    ASSERT_TRUE(Item("Trail_Fire") && Item("Trail_Fire")->State == Shop_Item::e_Item_State::Buyable);
    Quorv::Game_Control->Coins = Item("Trail_Fire")->Price;
    for (int i = 0;
         i < 4 && !test::On_Screen(*world_, test::Shop_Button_For(*shop_, "Trail_Fire")->Game_Object()); ++i)
        test::Drag_List(*world_, *shop_, -500.0f);
    test::Tap(*world_, test::Shop_Button_For(*shop_, "Trail_Fire")->Game_Object());
    ASSERT_EQ(Item("Trail_Default")->State, Shop_Item::e_Item_State::Owned);
    for (int i = 0; i < 4; ++i) test::Drag_List(*world_, *shop_, 700.0f);

    const engine::Image_Data shot = test::Shot(*world_, *renderer_, "shop_every_state");
    const struct {
        const char* item;
        Colour_Test colour;
    } views[] = {
        {"Skin_Default", Green}, {"Skin_Blue", Orange},   {"Skin_Gold", Purple},
        {"Skin_Ninja", Grey},    {"Trail_Default", Blue},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.item);
        EXPECT_TRUE(test::On_Screen(*world_, test::Shop_Button_For(*shop_, v.item)->Game_Object()));
        EXPECT_GT(Band_Share(shot, v.item, v.colour), 0.9);
    }

    // Dragged to the far end, the last items come into view.
    for (int i = 0; i < 4; ++i) test::Drag_List(*world_, *shop_, -700.0f);
    const engine::Image_Data end = test::Shot(*world_, *renderer_, "shop_scrolled_to_the_end");
    EXPECT_TRUE(test::On_Screen(*world_, test::Shop_Button_For(*shop_, "Hat_Crown")->Game_Object()));
    EXPECT_FALSE(test::On_Screen(*world_, test::Shop_Button_For(*shop_, "Skin_Default")->Game_Object()));
    EXPECT_GT(Band_Share(end, "Hat_Crown", Grey), 0.9);
    EXPECT_GT(Band_Share(end, "Trail_Fire", Green), 0.9);
}

TEST_F(Shop_Shots, TheCoinOfferShowsAboveTheShop) {
    Quorv::Game_Control->Coins = 0;
    test::Tap(*world_, test::Shop_Button_For(*shop_, "Skin_Blue")->Game_Object());
    Not_Enough_Coins_Popup* offer = Quorv::UI_Control->Not_Enough_Coins_Popup_Control;
    ASSERT_TRUE(offer->Game_Object().Active_In_Hierarchy());
    test::Step_Frames(*world_, 10);
    const engine::Image_Data shot = test::Shot(*world_, *renderer_, "shop_coin_offer");
    // The offer's panel in the middle, drawn over the cards.
    EXPECT_GT(test::Share(shot, 0.2f, 0.45f, 0.3f, 0.5f, Offer_Panel), 0.9);
    // The shop's title band still shows above it, dimmed by the offer's backdrop.
    EXPECT_GT(test::Share(shot, 0.05f, 0.15f, 0.15f, 0.17f,
                          [](int r, int g, int b) { return r > 60 && r < 140 && g < 70 && b < 70; }),
              0.9);
}
