/*
 * Tests the offer to watch a rewarded video when a purchase costs more than the player has. A
 * small buyer component stands for the shop: its purchase is handed to the popup as a callback,
 * and after a successful video the popup credits the offered amount and runs that callback again.
 * The tests follow the coin balance, the number of completed purchases and whether the popup is
 * still open. Rewards come either at once, with ads switched off, or through a test provider whose
 * result the test reports itself.
 */
#include "game/ui/not_enough_coins_popup.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/ad_provider.h"
#include "engine/services/service_systems.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "game/services/monetization_control.h"
#include "tests/game/test_ad_provider.h"

namespace {

using Test_Provider = test::Test_Ad_Provider;

// A purchase that needs the wallet: retried by the offer after the video.
struct Buyer : engine::Component {
    int Price = 0;
    int Bought = 0;
    void Buy() {
        // Passes itself as the callback for a failed purchase, and counts only the calls in which
        // the wallet could pay.
        if (Quorv::Game_Control->Spend_Coins(Price, engine::Bind<&Buyer::Buy>(this))) ++Bought;
    }
};

class Not_Enough_Coins_Popup_Test : public ::testing::Test {
  public:
    void SetUp() override {
        // The Quorv pointers are static and outlive a fixture, so they are cleared before the
        // world is filled and again in TearDown, before the world they point into is destroyed.
        Quorv::Clear();
        engine::Add_Service_Systems(world, {});
        Quorv::Analytics_Control =
            &world.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        gate = &world.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
        Quorv::Monetization_Control = gate;
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;
        popup_object = &world.Create_Object("Not_Enough_Coins_Popup");
        popup = &popup_object->Add_Component<Not_Enough_Coins_Popup>();
        popup_object->Set_Active(false);
        buyer = &world.Create_Object("Buyer").Add_Component<Buyer>();
    }
    void TearDown() override { Quorv::Clear(); }

    // What the wallet does on a failed purchase with a callback.
    void Open_Offer_For(int price) {
        buyer->Price = price;
        // Calls the popup directly, without first letting a purchase fail, so the tests choose the
        // amount and the callback themselves.
        popup->Show_Offer(price, engine::Bind<&Buyer::Buy>(buyer));
    }

    engine::World world;
    Monetization_Control* gate = nullptr;
    Game_Control* game = nullptr;
    engine::Object* popup_object = nullptr;
    Not_Enough_Coins_Popup* popup = nullptr;
    Buyer* buyer = nullptr;
};

TEST_F(Not_Enough_Coins_Popup_Test, The_Video_Credits_The_Full_Price_Then_The_Purchase_Completes) {
    struct Case {
        int coins_before, price;
    };
    // The whole price is credited, not just the missing part. With 119 coins and a price of 120
    // the balance goes 119 + 120 - 120 = 119, although one coin would have been enough.
    for (Case c : {Case{0, 120}, Case{119, 120}, Case{30, 500}}) {
        SCOPED_TRACE(c.price);
        gate->Show_Ads = false;  // rewards at once
        game->Coins = c.coins_before;
        buyer->Bought = 0;
        Open_Offer_For(c.price);
        EXPECT_TRUE(popup_object->Active_Self());
        EXPECT_EQ(popup->Offer_Amount, c.price);

        // With ads off everything happens inside this call: the credit, the repeated purchase and
        // the closing of the popup. No frame has to be stepped.
        popup->Watch_Ad_Clicked();
        EXPECT_EQ(buyer->Bought, 1);
        EXPECT_EQ(game->Coins, c.coins_before);  // credited the price, then paid it
        EXPECT_FALSE(popup_object->Active_Self());
    }
}

TEST_F(Not_Enough_Coins_Popup_Test, Pays_Only_When_The_Video_Succeeds) {
    auto provider = std::make_unique<Test_Provider>();
    // The reference is taken before ownership moves to the ad slot. It stays valid because moving
    // the pointer does not move the provider.
    Test_Provider& videos = *provider;
    engine::Ad_Slot::Of(world).Set_Provider(std::move(provider));
    game->Coins = 0;
    Open_Offer_For(120);

    popup->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 1);
    // A video that ends without success leaves both the coins and the offer as they were, so the
    // same offer can be clicked again below.
    videos.Report_Rewarded_Ended("skipped");
    world.Step(0.02f);
    EXPECT_EQ(game->Coins, 0);
    EXPECT_EQ(buyer->Bought, 0);
    EXPECT_TRUE(popup_object->Active_Self());  // stays open until closed

    popup->Watch_Ad_Clicked();
    videos.Report_Rewarded_Ended("success");
    world.Step(0.02f);
    EXPECT_EQ(buyer->Bought, 1);
    EXPECT_EQ(game->Coins, 0);
    // Coins is back at 0 after the 120 were credited and spent, but this count of coins gained is
    // not lowered by spending, so it still shows the credit.
    EXPECT_EQ(game->Current_Level_Coins, 120);  // the reward went through the wallet
    EXPECT_FALSE(popup_object->Active_Self());
}

TEST_F(Not_Enough_Coins_Popup_Test, Closing_The_Offer_Gives_Nothing_And_Buys_Nothing) {
    game->Coins = 50;
    Open_Offer_For(120);
    popup->Hide_Offer();
    EXPECT_FALSE(popup_object->Active_Self());
    // A few frames pass so that a reward or purchase arriving late would show up in the checks.
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    EXPECT_EQ(game->Coins, 50);
    EXPECT_EQ(buyer->Bought, 0);
}

TEST_F(Not_Enough_Coins_Popup_Test, Showing_With_An_Amount_Only_Keeps_The_Stored_Callback) {
    gate->Show_Ads = false;
    game->Coins = 0;
    Open_Offer_For(120);
    popup->Hide_Offer();

    // Only the offered amount changes. The buyer's price is still 120, so the balance ends at 0 +
    // 200 - 120 = 80.
    popup->Show_Offer(200);
    EXPECT_EQ(popup->Offer_Amount, 200);
    EXPECT_TRUE(popup_object->Active_Self());
    popup->Watch_Ad_Clicked();
    // 200 credited, the stored purchase of 120 ran again.
    EXPECT_EQ(buyer->Bought, 1);
    EXPECT_EQ(game->Coins, 80);
    EXPECT_TRUE(popup->Ad_Watch_Callback);  // kept after use
}

}  // namespace
