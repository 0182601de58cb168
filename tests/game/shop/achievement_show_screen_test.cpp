// The reveal panel of the main scene, driven as the unlock step drives it: which group and
// text an item gets, the late skip buttons, the watch-ad countdown, and one completion per
// step whatever pays late.
#include "game/shop/achievement_show_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_recorder.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/services/ad_provider.h"
#include "engine/services/analytics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section.h"
#include "game/flow/section_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/achievement_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/ui/coin_tag.h"
#include "game/ui/delay_show_element.h"
#include "game/ui/home_screen.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/game/test_ad_provider.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {
using State = Shop_Item::e_Item_State;

using Test_Provider = test::Test_Ad_Provider;

// Each test runs against the real "Main" scene in a headless world, not a hand-built shop. The
// usual order is Only_Due to choose the item, Unlock to start the step, then presses called
// directly on screen. Quorv is process-wide, so the pointers copied from it are valid only while
// this test's world lives.
class Reveal : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data = fs::temp_directory_path() / ("reveal_" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart, but tests in one process share this path, so
        // anything an earlier test saved has to go before the world is made.
        fs::remove_all(data);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
        o.Data_Dir = data;
        world = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result r = world->Load_Scene_Now("Main");
        // A fatal assertion in SetUp skips the test body but TearDown still runs, so the cleanup
        // below has to cope with a half-finished setup.
        ASSERT_TRUE(r.Ok) << r.Error;
        // Past the loader to the home screen, whose own press of play is then called off.
        while (world->Time().Time < 0.2) world->Step(0.025f);
        ASSERT_TRUE(Quorv::UI_Control->Home_Screen->Game_Object().Active_Self());
        Quorv::Section_Control->Home_Section->End_Section();
        gc = Quorv::Game_Control;
        control = Quorv::Achievement_Control;
        screen = Quorv::UI_Control->Achievement_Show_Screen;
        // The tests use these two pointers without checking them, so a scene that lacks either has
        // to stop here.
        ASSERT_NE(control, nullptr);
        ASSERT_NE(screen, nullptr);
        audio = world->Get_System<engine::Audio_Recorder>();
        haptics = world->Get_System<engine::Haptic_Recorder>();
    }
    // The order matters: the world is shut down and destroyed first, then Quorv drops its pointers
    // into it, and the data directory the world was given goes last.
    void TearDown() override {
        if (world) world->Shutdown();
        world.reset();
        Quorv::Clear();
        fs::remove_all(data);
    }

    // An ASSERT cannot be used in a function that returns a value, so an unknown name is recorded
    // as a failure and the first shop item stands in to let the test go on. The shop must hold at
    // least one item.
    static Shop_Item& Item(std::string_view name) {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) return *item;
        ADD_FAILURE() << "no item " << name;
        return *Quorv::Shop_Control->Shop_Items().front();
    }
    // Only this item is due after the level of this index: the table's other items are had.
    void Only_Due(Shop_Item& due, int index) {
        // Only rows still level-locked become owned; an item unlocked earlier in the test keeps
        // its state. The chosen item is locked again whatever its state, so one test can reveal it
        // several times. The index decides whether it really comes due: one below the row's level
        // unlocks nothing.
        for (const Unlock_Info& row : control->Achievements)
            if (row.Shop_Item != &due && row.Shop_Item->State == State::Level_Locked)
                row.Shop_Item->State = State::Owned;
        due.State = State::Level_Locked;
        gc->Current_Level_Index = index;
    }
    // The unlock step, as the unlock section starts it; completions counted.
    void Unlock() {
        // The action points at the fixture's counter, so a completion that arrives frames later,
        // or a second one from an old step, is still counted.
        int* c = &completions;
        control->Unlock_Achievements(engine::Action::From([c] { ++*c; }));
    }
    // Measures real seconds, so the wait is the same at any Time_Scale. The small tolerance keeps
    // rounding in the summed frames from adding one more: 1.4 s is 84 frames.
    void Step_Seconds(double seconds) {
        const double end = world->Time().Unscaled_Time + seconds;
        while (world->Time().Unscaled_Time < end - 1e-6) world->Step(1.0f / 60.0f);
    }
    bool Shown() const { return screen->Game_Object().Active_In_Hierarchy(); }
    static bool Shown(const engine::Object* o) { return o && o->Active_In_Hierarchy(); }
    // Looks at the delayed element rather than at the object holding the component. Null counts as
    // not shown, which lets a group without a skip button go through the same checks.
    static bool Shown(const Delay_Show_Element* skip) { return skip && Shown(skip->Element); }
    int Played(std::string_view sound) const { return audio->Count(engine::Audio_Call_Kind::Play, sound); }
    // Counts over the whole test and is never reset, so expected values add up across presses of
    // the same item.
    int Design(std::string_view id) const {
        int n = 0;
        for (const engine::Analytics_Event& e : engine::Analytics::Of(*world).Recorded())
            n += e.Kind == engine::Analytics_Event_Kind::Design && e.Event_Id == id;
        return n;
    }
    // Ads on, with videos that end only when the test reports them.
    Test_Provider& Plug_Provider() {
        // The reference is taken before the slot takes ownership, and is good only while the slot
        // keeps this provider.
        auto provider = std::make_unique<Test_Provider>();
        Test_Provider& p = *provider;
        engine::Ad_Slot::Of(*world).Set_Provider(std::move(provider));
        Quorv::Monetization_Control->Show_Ads = true;
        return p;
    }

    test::Quiet_Log quiet;
    fs::path data;
    std::unique_ptr<test::Headless_World> world;
    Game_Control* gc = nullptr;
    Achievement_Control* control = nullptr;
    Achievement_Show_Screen* screen = nullptr;
    engine::Audio_Recorder* audio = nullptr;
    engine::Haptic_Recorder* haptics = nullptr;
    int completions = 0;
};

}  // namespace

TEST_F(Reveal, ALevelWithNothingDueEndsTheStepAtOnceWithNoPanelSoundOrHaptic) {
    Only_Due(Item("Hat_Crown"), 0);  // due at a later level
    Unlock();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Shown());
    // One frame passes before the counts are read, so a sound or haptic wrongly started by the
    // step would have had time to show.
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(Played("New_Item"), 0);
    EXPECT_EQ(haptics->Count(engine::Haptic_Kind::Success), 0);
}

TEST_F(Reveal, TwoRowsDueAtOnceAreBothUnlockedAndTheFirstIsPresented) {
    gc->Current_Level_Index = 1;  // the scene's own table: the cap (0) and the rainbow trail (1)
    Unlock();
    EXPECT_EQ(Item("Hat_Cap").State, State::In_Use);
    EXPECT_EQ(Item("Trail_Rainbow").State, State::RV_Locked);
    ASSERT_TRUE(Shown());
    // First means first in the table. The trail is unlocked by the same call but gets no showing
    // of its own: the single claim below ends the step.
    EXPECT_EQ(screen->Unlocked_Item, &Item("Hat_Cap"));
    EXPECT_TRUE(Shown(screen->Free_Claim_Buttons));
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(Played("New_Item"), 1);
    EXPECT_EQ(haptics->Count(engine::Haptic_Kind::Success), 1);
    EXPECT_EQ(screen->Item_View->Current_State(), "Item_Animation");

    screen->Claim_Clicked();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Item("Hat_Cap").State, State::In_Use) << "the free item was put in use by its unlock";
}

TEST_F(Reveal, TheGroupAndTextFollowHowTheItemCanNowBeHad) {
    struct Case {
        const char* name;
        bool watch_ads;
        int price;
        const char* image;  // empty: no picture of its own yet
        const char* text;
        bool video, free, buy;
    };
    // Watch_Ads is decided before the price: the first case costs 300 and still reads "Free" with
    // the video group. Without a video, a price above zero gives the buy group and zero gives the
    // free one.
    const Case cases[] = {
        {"video with a price", true, 300, "sprites/ui/disc.png", "Free", true, false, false},
        {"25 coins", false, 25, "", "25", false, false, true},  // after the coin picture
        {"free", false, 0, "sprites/ui/wide.png", "Free", false, true, false},
    };
    Shop_Item& ninja = Item("Skin_Ninja");
    // Has to be read before the first reveal, which replaces the sprite. The second case has no
    // picture and must return to this one, not keep the disc left by the case before it.
    const engine::Resource_Path placeholder = screen->Item_Image->Sprite;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ninja.Watch_Ads = c.watch_ads;
        ninja.Price = c.price;
        ninja.Image.Path = c.image;
        // The previous pass left the item unlocked, so it is locked again here; its own level as
        // the index makes it due at once.
        Only_Due(ninja, ninja.Unlock_Level);
        completions = 0;
        Unlock();
        ASSERT_TRUE(Shown());
        EXPECT_EQ(screen->Info_Text->Text(), c.text);
        EXPECT_EQ(Shown(screen->RV_Claim_Buttons), c.video);
        EXPECT_EQ(Shown(screen->Free_Claim_Buttons), c.free);
        EXPECT_EQ(Shown(screen->Buy_Now_Buttons), c.buy);
        ASSERT_NE(screen->Price_Coin, nullptr);
        EXPECT_EQ(screen->Price_Coin->Icon->Game_Object().Active_Self(), c.buy) << "the coin before a price";
        EXPECT_EQ(screen->Item_Image->Sprite.Path, *c.image ? c.image : placeholder.Path);

        // The group's skip, where it has one, comes 1.5 s late.
        Delay_Show_Element* skip = c.video ? screen->RV_Skip_Button
                                   : c.buy ? screen->Buy_Skip_Button
                                           : nullptr;
        EXPECT_FALSE(Shown(skip));
        // The two waits bracket the delay: still hidden at 1.4 s, there at 1.6 s. In the free case
        // skip is null and every check expects false.
        Step_Seconds(1.4);
        EXPECT_FALSE(Shown(skip));
        Step_Seconds(0.2);
        EXPECT_EQ(Shown(skip), skip != nullptr);
        if (skip)
            screen->Skip_Clicked();
        else
            screen->Claim_Clicked();
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(Reveal, SkipLeavesTheItemToTheShop) {
    for (const char* name : {"Trail_Rainbow", "Skin_Ninja"}) {
        SCOPED_TRACE(name);
        Shop_Item& item = Item(name);
        const State unlocked = item.Watch_Ads ? State::RV_Locked : State::Buyable;
        // Index 5 need not match either row's level: a row the player is already past also comes
        // due.
        Only_Due(item, 5);
        completions = 0;
        const int coins = gc->Coins;
        Unlock();
        Step_Seconds(1.6);
        screen->Skip_Clicked();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(item.State, unlocked);
        EXPECT_EQ(gc->Coins, coins);
        EXPECT_EQ(Design(std::string("Skip_On_Unlock:") + name), 1);
    }
}

TEST_F(Reveal, TheWatchAdCountdownRunsInScaledTimeAndRestartsWithEachShowing) {
    Test_Provider& videos = Plug_Provider();
    Only_Due(Item("Trail_Rainbow"), 1);
    Unlock();
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 1);
    EXPECT_EQ(Design("Watch_Ad_On_Unlock:Trail_Rainbow"), 1);
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 1) << "a second press at once is ignored";

    // Slowed game time: 6 s of real time are 3 s of the countdown.
    world->Time().Time_Scale = 0.5f;
    // The refused press shows which clock counts. At half speed 3 s of game time have passed and
    // the press is ignored; 2.1 s more at full speed make 5.1 s and it is accepted. A countdown in
    // real time would already have been over after these 6 s.
    Step_Seconds(6.0);
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 1);
    EXPECT_EQ(Design("Watch_Ad_On_Unlock:Trail_Rainbow"), 1) << "only accepted presses are reported";
    world->Time().Time_Scale = 1.0f;
    Step_Seconds(2.1);
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 2);

    // A new showing starts with no countdown.
    screen->Skip_Clicked();
    Only_Due(Item("Trail_Rainbow"), 1);
    Unlock();
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(videos.Rewarded, 3);
    EXPECT_EQ(completions, 1) << "no video has paid";
}

TEST_F(Reveal, AVideoThatPaysAfterASkipPutsTheItemInUseButEndsTheStepOnce) {
    Test_Provider& videos = Plug_Provider();
    Shop_Item& trail = Item("Trail_Rainbow");
    Only_Due(trail, 1);
    Unlock();
    screen->Watch_Ad_Clicked();
    Step_Seconds(1.6);
    screen->Skip_Clicked();
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(trail.State, State::RV_Locked);

    // The next level's reveal is up, for an item that needs no video, when the first video pays.
    Only_Due(Item("Hat_Cap"), 2);
    Unlock();
    ASSERT_TRUE(Shown());
    // This answers the request made in the first showing while the panel presents the cap. It must
    // reach the trail without closing the panel or completing either step: completions stays at 1
    // from the skip until the claim makes it 2.
    videos.Report_Rewarded_Ended("success");
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(trail.State, State::In_Use) << "the reward is the player's";
    EXPECT_EQ(completions, 1) << "neither step ended again";
    EXPECT_TRUE(Shown()) << "the claim is still the player's to press";
    screen->Claim_Clicked();
    EXPECT_EQ(completions, 2);
}

TEST_F(Reveal, AVideoThatPaysWhileThePanelIsUpEndsTheStepWithTheItemInUse) {
    Test_Provider& videos = Plug_Provider();
    Shop_Item& trail = Item("Trail_Rainbow");
    Only_Due(trail, 1);
    Unlock();
    screen->Watch_Ad_Clicked();
    EXPECT_EQ(completions, 0) << "the video has not ended";
    // Only one video was requested, so both reports concern the same press: the early close leaves
    // the panel waiting, and the later success ends the step.
    videos.Report_Rewarded_Ended("closed");
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(completions, 0) << "a video closed early pays nothing";
    EXPECT_TRUE(Shown());
    videos.Report_Rewarded_Ended("success");
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(trail.State, State::In_Use);
    EXPECT_FALSE(Shown());
}

TEST_F(Reveal, BuyNowWithEnoughCoinsOrAfterTheCoinOfferEndsTheStepOnce) {
    Shop_Item& ninja = Item("Skin_Ninja");
    Not_Enough_Coins_Popup& offer = *Quorv::UI_Control->Not_Enough_Coins_Popup_Control;
    ASSERT_GT(ninja.Price, 0) << "a coin item";

    // Enough coins: bought inside the press.
    Only_Due(ninja, ninja.Unlock_Level);
    // The 50 on top is what must remain, which shows the price was taken exactly once.
    gc->Coins = ninja.Price + 50;
    Unlock();
    screen->Buy_Now_Clicked();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ninja.State, State::In_Use);
    EXPECT_EQ(gc->Coins, 50);
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(Played("Buy_Item"), 1);
    EXPECT_EQ(Design("Buy_Now_On_Unlock:Skin_Ninja"), 1);

    // Too few: the coin offer opens over the panel; its video (ads off: at once) pays the price,
    // the purchase goes through and the wallet ends where it began.
    Only_Due(ninja, ninja.Unlock_Level);
    gc->Coins = 0;
    Unlock();
    screen->Buy_Now_Clicked();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(Shown());
    ASSERT_TRUE(offer.Game_Object().Active_Self());
    offer.Watch_Ad_Clicked();
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ninja.State, State::In_Use);
    EXPECT_EQ(gc->Coins, 0);
    EXPECT_EQ(Design("Buy_Now_On_Unlock:Skin_Ninja"), 2);
}

TEST_F(Reveal, APurchaseShortOfCoinsWhoseOfferIsClosedLeavesOnlyBySkip) {
    Shop_Item& ninja = Item("Skin_Ninja");
    Not_Enough_Coins_Popup& offer = *Quorv::UI_Control->Not_Enough_Coins_Popup_Control;
    // The wallet is set to 10 below, so the price has to be higher for the purchase to fall short
    // and open the offer.
    ASSERT_GT(ninja.Price, 10);
    Only_Due(ninja, ninja.Unlock_Level);
    gc->Coins = 10;
    Unlock();
    screen->Buy_Now_Clicked();
    // Closing the offer neither buys nor ends the step. The panel stays up, and the skip, once its
    // delay has passed, leaves the item buyable and the 10 coins untouched.
    offer.Hide_Offer();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Shown());
    Step_Seconds(1.6);
    ASSERT_TRUE(Shown(screen->Buy_Skip_Button)) << "the buy group has its skip too";
    screen->Skip_Clicked();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ninja.State, State::Buyable);
    EXPECT_EQ(gc->Coins, 10);
}
