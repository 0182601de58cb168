// The shop played end to end on the real main scene, headless, with the demo ad network and a
// finger: opened from the home screen, one item bought with coins, one through the coin
// offer's video, closed; the store then holds the states, and a new run reads them back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/ad_provider.h"
#include "engine/services/demo_ad_provider.h"
#include "engine/services/preferences.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/game/shop/shop_touch.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using State = Shop_Item::e_Item_State;

namespace {

std::unique_ptr<test::Headless_World> Start_Run(const fs::path& data) {
    Quorv::Clear();
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data;
    o.Ads = engine::Ad_Mode::Demo;
    auto world = std::make_unique<test::Headless_World>(o);
    const engine::Scene_Result r = world->Load_Scene_Now("Main");
    EXPECT_TRUE(r.Ok) << r.Error;
    return world;
}

bool Shown(const engine::Component* c) {
    return c && c->Game_Object().Active_In_Hierarchy();
}

int Price_Of(std::string_view name) {
    for (const Shop_Item* item : Quorv::Shop_Control->Shop_Items())
        if (item->Item_Name() == name) return item->Price;
    ADD_FAILURE() << "no item " << name;
    return 0;
}

State State_Of(std::string_view name) {
    for (const Shop_Item* item : Quorv::Shop_Control->Shop_Items())
        if (item->Item_Name() == name) return item->State;
    ADD_FAILURE() << "no item " << name;
    return State::Locked;
}

// Scrolls the list until the item's button is on screen; false when it never comes.
bool Scroll_To(engine::World& world, const Shop_Screen& shop, std::string_view name) {
    for (int tries = 0; tries < 6; ++tries) {
        Shop_Item_Button* b = test::Shop_Button_For(shop, name);
        if (!b) return false;
        const engine::vec2 c = test::Centre(b->Game_Object());
        const float width = float(engine::Screen::Of(world).Width);
        if (c.x > 0.1f * width && c.x < 0.9f * width) return true;
        test::Drag_List(world, shop, c.x > width * 0.5f ? -0.6f * width : 0.6f * width);
    }
    return false;
}

}  // namespace

TEST(Shop_Run, BuyWithCoinsAndThroughTheOfferThenCloseSavesTheStatesAndTheNextRunLoadsThem) {
    test::Quiet_Log quiet;
    test_support::Temp_Dir data;
    {
        auto world = Start_Run(data.Path());
        engine::World& w = *world;
        Home_Screen* home = Quorv::UI_Control->Home_Screen;
        Shop_Screen* shop = Quorv::UI_Control->Shop_Screen;
        ASSERT_TRUE(home && shop);
        test::Step_Frames(w, 12);
        ASSERT_TRUE(Shown(home)) << "the loader hands over to the home screen";

        // Opened by the home screen's shop button, by touch.
        engine::Object* shop_button = w.Find_Path(w.Main_Scene(), "UI/Home_Screen/Shop_Button");
        ASSERT_NE(shop_button, nullptr);
        test::Tap(w, *shop_button);
        ASSERT_TRUE(Shown(shop));
        // The home screen would have pressed play a second after it showed; the shop holds it.
        test::Step_Frames(w, 3 * 60);
        EXPECT_TRUE(Shown(home));
        EXPECT_FALSE(Quorv::Game_Control->Playing);
        EXPECT_TRUE(Quorv::Game_Control->Current_Scene_Name.empty()) << "no level loaded behind the shop";

        // Enough coins: one tap buys and puts in use, and takes the group mate out of use.
        Game_Control& gc = *Quorv::Game_Control;
        std::map<std::string, int> saved_state;  // as the scene starts them; the purchases change four
        for (const Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            saved_state[item->Item_Name()] = static_cast<int>(item->State);
        gc.Coins = Price_Of("Skin_Blue") + 20;
        ASSERT_GT(Price_Of("Trail_Fire"), 20) << "the second item costs more than is left";
        ASSERT_EQ(State_Of("Skin_Blue"), State::Buyable);
        ASSERT_TRUE(Scroll_To(w, *shop, "Skin_Blue"));
        test::Tap(w, test::Shop_Button_For(*shop, "Skin_Blue")->Game_Object());
        EXPECT_EQ(State_Of("Skin_Blue"), State::In_Use);
        EXPECT_EQ(State_Of("Skin_Default"), State::Owned);
        EXPECT_EQ(gc.Coins, 20);

        // Too few: the offer, its video watched to the end, and the purchase goes through.
        ASSERT_EQ(State_Of("Trail_Fire"), State::Buyable);
        ASSERT_TRUE(Scroll_To(w, *shop, "Trail_Fire")) << "the list scrolls by dragging";
        test::Tap(w, test::Shop_Button_For(*shop, "Trail_Fire")->Game_Object());
        Not_Enough_Coins_Popup* offer = Quorv::UI_Control->Not_Enough_Coins_Popup_Control;
        ASSERT_TRUE(Shown(offer));
        EXPECT_EQ(State_Of("Trail_Fire"), State::Buyable);
        engine::Object* watch =
            w.Find_Path(w.Main_Scene(), "Popup_UI/Not_Enough_Coins_Popup/Panel/Watch_Button");
        ASSERT_NE(watch, nullptr);
        test::Tap(w, *watch);
        auto* demo = dynamic_cast<engine::Demo_Ad_Provider*>(engine::Ad_Slot::Of(w).Provider());
        ASSERT_TRUE(demo && demo->Showing()) << "the video plays";
        test::Step_Frames(w, 4 * 60);
        EXPECT_EQ(State_Of("Trail_Fire"), State::Buyable) << "not before the video ends";
        test::Step_Frames(w, 80);
        EXPECT_FALSE(demo->Showing());
        EXPECT_FALSE(Shown(offer));
        EXPECT_EQ(State_Of("Trail_Fire"), State::In_Use);
        EXPECT_EQ(State_Of("Trail_Default"), State::Owned);
        EXPECT_EQ(gc.Coins, 20) << "the wallet ends where it began";

        // Closed by its own button: saved, and the home screen presses play a second later.
        engine::Log_Capture log;
        test::Tap(w, *w.Find_Path(w.Main_Scene(), "Shop_UI/Shop_Screen/Close_Button"));
        EXPECT_FALSE(Shown(shop));
        EXPECT_EQ(log.Count("Game Data Saved!"), 1);
        w.Step(1.0f / 60);  // the store writes at the end of a frame
        std::ifstream in(data.Path() / "prefs.json");
        const nlohmann::json prefs = nlohmann::json::parse(in);
        saved_state["Skin_Default"] = saved_state["Trail_Default"] = 4;
        saved_state["Skin_Blue"] = saved_state["Trail_Fire"] = 5;
        std::string expected = R"({"Shop_Items":[)";
        for (const char* name : {"Skin_Default", "Skin_Blue", "Skin_Gold", "Skin_Ninja", "Trail_Default",
                                 "Trail_Fire", "Trail_Rainbow", "Costume_Wizard", "Hat_Cap", "Hat_Crown"}) {
            if (expected.back() == '}') expected += ',';
            expected += R"({"Item_Name":")" + std::string(name) + R"(","Item_State":)" +
                        std::to_string(saved_state.at(name)) + "}";
        }
        expected += "]}";
        EXPECT_EQ(prefs.at("Shop_Data").get<std::string>(), expected);
        EXPECT_EQ(prefs.at("Coins").get<int>(), 20);
        EXPECT_EQ(prefs.at("Save_Data_Version").get<int>(), 1);

        test::Step_Frames(w, 55);
        EXPECT_TRUE(Shown(home)) << "still waiting for the press";
        test::Step_Frames(w, 8);
        EXPECT_FALSE(Shown(home)) << "pressed a second after the shop closed";
        test::Step_Frames(w, 120);
        EXPECT_EQ(Quorv::Game_Control->Current_Scene_Name, "Level_1");
        world->Shutdown();
    }
    // A new run on the same data folder reads the states and the wallet back.
    {
        auto world = Start_Run(data.Path());
        test::Step_Frames(*world, 12);
        EXPECT_EQ(Quorv::Game_Control->Coins, 20);
        EXPECT_EQ(State_Of("Skin_Blue"), State::In_Use);
        EXPECT_EQ(State_Of("Skin_Default"), State::Owned);
        EXPECT_EQ(State_Of("Trail_Fire"), State::In_Use);
        EXPECT_EQ(State_Of("Trail_Default"), State::Owned);
        EXPECT_EQ(State_Of("Skin_Gold"), State::RV_Locked);
        Quorv::UI_Control->Shop_Screen->Show();
        EXPECT_EQ(test::Shop_Button_For(*Quorv::UI_Control->Shop_Screen, "Trail_Default")
                      ->Owned_View->Active_Self(),
                  true);
        world->Shutdown();
    }
    Quorv::Clear();
}
