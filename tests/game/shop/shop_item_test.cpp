/*
 * Drives shop items through clicks, unlocks and purchases in a small world built by hand, without
 * a scene file, and checks their state, the wallet, the popups, the haptics and the change
 * notices. The fixture puts the controls and popups an item reaches into the global Quorv
 * registry. A test first adds items under the shop root and then makes the shop control there,
 * since it gathers only what exists by then. From that point state changes arrive in one list in
 * the order they were sent, so a test can check order as well as outcome.
 */
#include "game/shop/shop_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/services/ad_provider.h"
#include "engine/services/service_systems.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/game/test_ad_provider.h"

namespace {
using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;

// One change notice as the listener received it. The defaulted equality lets a whole vector be
// compared at once, which checks order, content and count together.
struct Heard {
    std::string Name;
    State New_State;
    bool operator==(const Heard&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure output, so an
    // owned Hat_Old prints as Hat_Old:4 instead of raw bytes.
    friend void PrintTo(const Heard& h, std::ostream* os) {
        *os << h.Name << ":" << static_cast<int>(h.New_State);
    }
};

using Test_Provider = test::Test_Ad_Provider;

// The main scene's parts an item talks to: wallet, ads gate, both popups, the shop.
class Shop_Item_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        // The registry is global and outlives a test, so whatever an earlier one left there is
        // dropped before new objects go in.
        Quorv::Clear();
        engine::Add_Service_Systems(world, {});
        Quorv::Analytics_Control =
            &world.Create_Object("Analytics_Control").Add_Component<Analytics_Control>();
        gate = &world.Create_Object("Monetization_Control").Add_Component<Monetization_Control>();
        gate->Show_Ads = false;  // rewards at once unless a test plugs in a provider
        Quorv::Monetization_Control = gate;
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;

        ui = &world.Create_Object("UI_Control").Add_Component<UI_Control>();
        Quorv::UI_Control = ui;
        engine::Object& message_object = world.Create_Object("Message_Popup", &ui->Game_Object());
        message_object.Add_Component<engine::UI_Canvas_Group>();
        message = &message_object.Add_Component<Message_Popup>();
        message->Message_Text =
            &world.Create_Object("Text", &message_object).Add_Component<engine::UI_Text>();
        // Both popups start inactive, so finding one active later means that something in the test
        // opened it.
        message_object.Set_Active(false);
        ui->Message_Popup_Control = message;
        engine::Object& offer_object = world.Create_Object("Not_Enough_Coins_Popup", &ui->Game_Object());
        offer = &offer_object.Add_Component<Not_Enough_Coins_Popup>();
        offer_object.Set_Active(false);
        ui->Not_Enough_Coins_Popup_Control = offer;

        // Only the bare root is made here; the shop control is added by Make_Shop, after the test
        // has put its items under the root.
        shop_root = &world.Create_Object("Shop_Control");
    }
    // The world is a member and dies with the fixture, after this runs, so the registry is emptied
    // while the objects it points to still exist.
    void TearDown() override { Quorv::Clear(); }

    // Call it before Make_Shop, or the shop will not gather the item. The world owns the item, and
    // the reference stays usable after the shop is made.
    Shop_Item& Item(const std::string& name, State state, std::vector<Group> groups = {}, int price = 0) {
        Shop_Item& item = world.Create_Object(name, shop_root).Add_Component<Shop_Item>();
        item.State = state;
        item.Toggle_Groups = std::move(groups);
        item.Price = price;
        return item;
    }
    // A second shop, for a case that needs one of its own; the registry points to it once made.
    void New_Shop_Root(const std::string& name) { shop_root = &world.Create_Object(name); }
    // Gathers the items made so far and records every change notice.
    Shop_Control& Make_Shop() {
        shop = &shop_root->Add_Component<Shop_Control>();
        Quorv::Shop_Control = shop;
        // The listener holds the address of the one list, so notices from each shop made in a test
        // land together. A test that counts them across several shops has to clear the list first.
        auto* h = &heard;
        shop->Add_Item_Change_Listener(Shop_Control::Item_Change_Listener::From([h](std::string n, State s) {
            h->push_back({n, s});
        }));
        return *shop;
    }
    // A click callback that counts its calls.
    engine::Action Counter(int& calls) {
        // The action keeps a pointer to the caller's int, so that int must live as long as a click
        // or a pending video can still run the action.
        int* c = &calls;
        return engine::Action::From([c] { ++*c; });
    }
    int Light_Impacts() const { return haptics.Count(engine::Haptic_Kind::Light_Impact); }
    bool Offer_Open() const { return offer->Game_Object().Active_Self(); }

    engine::World world;
    // Bound by adding the recorder to world, so world must stay declared above it: members are
    // initialised in declaration order.
    engine::Haptic_Recorder& haptics = world.Add_System<engine::Haptic_Recorder>();
    Monetization_Control* gate = nullptr;
    Game_Control* game = nullptr;
    UI_Control* ui = nullptr;
    Message_Popup* message = nullptr;
    Not_Enough_Coins_Popup* offer = nullptr;
    // Parent of new items and the object Make_Shop adds the control to; New_Shop_Root swaps it for
    // another.
    engine::Object* shop_root = nullptr;
    Shop_Control* shop = nullptr;
    std::vector<Heard> heard;
};

// One item per row, all in one shop and without groups, so a click on one row's item cannot
// displace another's.
TEST_F(Shop_Item_Test, A_Click_Acts_By_The_Items_State) {
    struct Case {
        const char* name;
        State before;
        State after;
        int callbacks;
        int coins_after;  // from 100, the price 40
        // Owned gives 1, for being put in use. RV_Locked and Buyable give 2: one more for the
        // video request or the purchase.
        int light_impacts;
        const char* message;  // nullptr: no message shown
    };
    // The last row casts in a value outside the enum, for which a click must do nothing at all.
    const Case cases[] = {
        {"Locked", State::Locked, State::Locked, 0, 100, 0, nullptr},
        {"Level_Locked", State::Level_Locked, State::Level_Locked, 0, 100, 0, "Beat Level 6 to unlock!"},
        {"RV_Locked", State::RV_Locked, State::In_Use, 1, 100, 2, nullptr},  // video asked, then used
        {"Buyable", State::Buyable, State::In_Use, 1, 60, 2, nullptr},       // used, then bought
        {"Owned", State::Owned, State::In_Use, 1, 100, 1, nullptr},
        {"In_Use", State::In_Use, State::In_Use, 0, 100, 0, nullptr},
        {"Out_Of_Range", static_cast<State>(9), static_cast<State>(9), 0, 100, 0, nullptr},
    };
    // Price and Unlock_Level are the same on each item, so the rows differ by state alone: the
    // RV_Locked item leaves the 100 coins alone although it has a price of 40. Unlock_Level counts
    // from 0, so 5 is told to the player as level 6.
    for (const Case& c : cases) Item(c.name, c.before, {}, 40).Unlock_Level = 5;
    Make_Shop();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Relies on the shop listing its items in the order they were made, so that index i
        // belongs to row i.
        Shop_Item& item = *shop->Shop_Items()[i];
        // Wallet, notices, haptics and message are shared by the rows, so each is reset before the
        // click; otherwise a row would count what the one before it did.
        game->Coins = 100;
        heard.clear();
        haptics.Clear();
        message->Message_Text->Set_Text("");
        // The Level_Locked row leaves the popup open, and the row after it expects it closed.
        message->Game_Object().Set_Active(false);
        int calls = 0;

        item.Item_Button_Clicked(Counter(calls));
        EXPECT_EQ(item.State, c.after);
        EXPECT_EQ(calls, c.callbacks);
        EXPECT_EQ(game->Coins, c.coins_after);
        EXPECT_EQ(Light_Impacts(), c.light_impacts);
        EXPECT_EQ(heard.size(), c.after == c.before ? 0u : 1u);
        EXPECT_EQ(message->Game_Object().Active_Self(), c.message != nullptr);
        EXPECT_EQ(message->Message_Text->Text(), c.message ? c.message : "");
        EXPECT_FALSE(Offer_Open());
    }
}

TEST_F(Shop_Item_Test, Using_An_Item_Takes_Its_Group_Mates_Out_Of_Use_First) {
    Item("Hat_Old", State::In_Use, {Group::Group_01});
    Item("Hat_Shelf", State::Owned, {Group::Group_01});
    Item("Hat_Shop", State::Buyable, {Group::Group_01}, 10);
    // In two groups at once, so using it must free both: Hat_Old gives way through Group_01 and
    // Trail_Old through Group_02.
    Shop_Item& both = Item("Hat_And_Trail", State::Owned, {Group::Group_01, Group::Group_02});
    Item("Trail_Old", State::In_Use, {Group::Group_02});
    Item("Pet", State::In_Use);
    Shop_Item& free_badge = Item("Badge", State::Owned);
    Make_Shop();

    both.Item_Button_Clicked();
    // Displaced items in list order of the groups, then the item itself.
    EXPECT_EQ(heard,
              (std::vector<Heard>{
                  {"Hat_Old", State::Owned}, {"Trail_Old", State::Owned}, {"Hat_And_Trail", State::In_Use}}));
    // The whole list is compared to catch changes that sent no notice. Hat_Shelf stays Owned and
    // Hat_Shop stays Buyable, because only a group mate that is in use gets displaced.
    std::vector<State> states;
    for (const Shop_Item* i : shop->Shop_Items()) states.push_back(i->State);
    EXPECT_EQ(states, (std::vector<State>{State::Owned, State::Owned, State::Buyable, State::In_Use,
                                          State::Owned, State::In_Use, State::Owned}));

    // No group: displaces nothing and is displaced by nothing.
    heard.clear();
    free_badge.Item_Button_Clicked();
    EXPECT_EQ(heard, (std::vector<Heard>{{"Badge", State::In_Use}}));
    EXPECT_EQ(both.State, State::In_Use);
    // Index 5 is Pet. It and Badge both have no group and are now both in use, so two empty group
    // lists do not count as a shared group.
    EXPECT_EQ(shop->Shop_Items()[5]->State, State::In_Use);
}

// Watch_Ads is decided first and wins over a price, as {true, 50} shows. Without it a price above
// 0 makes the item Buyable, and 0 or less, such as -3, puts it straight in use.
TEST_F(Shop_Item_Test, Unlocking_Follows_How_The_Item_Is_Obtained) {
    struct Case {
        bool watch_ads;
        int price;
        State after;
        bool displaces_mate;
    };
    for (Case c : {Case{true, 0, State::RV_Locked, false}, Case{true, 50, State::RV_Locked, false},
                   Case{false, 50, State::Buyable, false}, Case{false, 0, State::In_Use, true},
                   Case{false, -3, State::In_Use, true}}) {
        SCOPED_TRACE(testing::Message() << c.watch_ads << " " << c.price);
        // A root per case keeps this Mate and Reward apart from those of earlier cases, which
        // carry the same names and group.
        New_Shop_Root("Shop_" + std::to_string(c.watch_ads) + "_" + std::to_string(c.price));
        Shop_Item& mate = Item("Mate", State::In_Use, {Group::Group_02});
        Shop_Item& item = Item("Reward", State::Level_Locked, {Group::Group_02}, c.price);
        item.Watch_Ads = c.watch_ads;
        Make_Shop();
        heard.clear();

        item.Unlock_Item();
        EXPECT_EQ(item.State, c.after);
        EXPECT_EQ(mate.State, c.displaces_mate ? State::Owned : State::In_Use);
        // Where the mate gives way its notice comes first, so the last entry is Reward's in both
        // outcomes.
        EXPECT_EQ(heard.size(), c.displaces_mate ? 2u : 1u);
        EXPECT_EQ(heard.back(), (Heard{"Reward", c.after}));

        // The state it already has: no notice.
        heard.clear();
        // Unlocked again from RV_Locked or Buyable, the item comes out in the same state, and an
        // unchanged state is not announced.
        if (c.after != State::In_Use) {
            item.Unlock_Item();
            EXPECT_TRUE(heard.empty());
        }
    }
}

// Having exactly the price is enough: 120 coins at 120 leave 0. At a price of -25 the wallet stays
// at 30 instead of growing to 55.
TEST_F(Shop_Item_Test, Buying_Takes_The_Price_And_Never_Pays_The_Player) {
    struct Case {
        int coins, price, coins_after;
    };
    // A price of 0 or less is free: spending it must not credit the wallet.
    for (Case c : {Case{120, 120, 0}, Case{500, 120, 380}, Case{0, 0, 0}, Case{30, -25, 30}}) {
        SCOPED_TRACE(c.price);
        New_Shop_Root("Shop_" + std::to_string(c.price));
        Shop_Item& item = Item("Trail_" + std::to_string(c.price), State::Buyable, {}, c.price);
        Make_Shop();
        game->Coins = c.coins;
        int calls = 0;

        item.Item_Button_Clicked(Counter(calls));
        EXPECT_EQ(item.State, State::In_Use);
        EXPECT_EQ(game->Coins, c.coins_after);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(Offer_Open());
    }
}

TEST_F(Shop_Item_Test, Too_Few_Coins_Opens_The_Offer_And_Its_Video_Completes_The_Purchase) {
    Item("Hat_Old", State::In_Use, {Group::Group_01});
    Shop_Item& item = Item("Hat_New", State::Buyable, {Group::Group_01}, 120);
    Make_Shop();
    // One coin short of the price of 120, the closest case that must still be refused.
    game->Coins = 119;
    int calls = 0;

    item.Item_Button_Clicked(Counter(calls));
    EXPECT_TRUE(Offer_Open());
    EXPECT_EQ(offer->Offer_Amount, 120);  // the full price, not the shortfall
    EXPECT_EQ(item.State, State::Buyable);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(heard.empty());

    // Closing without a video gives and buys nothing.
    offer->Hide_Offer();
    EXPECT_EQ(game->Coins, 119);
    EXPECT_EQ(item.State, State::Buyable);

    // The same counter is passed again, so a callback left over from the refused first click would
    // show up as a count of 2.
    item.Item_Button_Clicked(Counter(calls));
    // With ads off the gate pays inside this call: 119 + 120 = 239 coins, from which the purchase
    // takes 120 and leaves 119.
    offer->Watch_Ad_Clicked();
    EXPECT_EQ(item.State, State::In_Use);
    EXPECT_EQ(calls, 1);          // the last click's callback, once
    EXPECT_EQ(game->Coins, 119);  // credited the price, then paid it
    // The credit also counts as coins of the current level, and paying the price does not take it
    // out again.
    EXPECT_EQ(game->Current_Level_Coins, 120);
    EXPECT_EQ(heard, (std::vector<Heard>{{"Hat_Old", State::Owned}, {"Hat_New", State::In_Use}}));
    EXPECT_FALSE(Offer_Open());
}

TEST_F(Shop_Item_Test, Only_A_Successful_Video_Grants_The_Item) {
    auto provider = std::make_unique<Test_Provider>();
    // Set_Provider takes over the pointer, so a reference is kept to report video results through
    // later.
    Test_Provider& videos = *provider;
    engine::Ad_Slot::Of(world).Set_Provider(std::move(provider));
    // With this off the gate would reward at once and the provider's results would not matter.
    gate->Show_Ads = true;
    Shop_Item& item = Item("Skin_Gold", State::RV_Locked);
    Make_Shop();
    int first = 0, second = 0;

    item.Item_Button_Clicked(Counter(first));
    // Clicked again before the first video has ended: both clicks ask for a video, but the item
    // keeps one waiting callback, and the later click replaces the earlier.
    item.Item_Button_Clicked(Counter(second));
    EXPECT_EQ(videos.Rewarded, 2);
    EXPECT_EQ(Light_Impacts(), 2);  // one per video asked for

    // The match is exact: an empty status pays nothing, and neither does the word with a capital
    // letter.
    for (const char* status : {"skipped", "failed", "", "Success"}) {
        SCOPED_TRACE(status);
        videos.Report_Rewarded_Ended(status);
        // A frame passes before the checks, so a grant that came late would be caught too.
        world.Step(0.02f);
        EXPECT_EQ(item.State, State::RV_Locked);
        EXPECT_EQ(first + second, 0);
    }
    EXPECT_TRUE(heard.empty());

    videos.Report_Rewarded_Ended("success");
    world.Step(0.02f);
    EXPECT_EQ(item.State, State::In_Use);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);  // the later click's callback

    // The gate keeps its callback and pays again; the item is no longer waiting.
    videos.Report_Rewarded_Ended("success");
    world.Step(0.02f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
