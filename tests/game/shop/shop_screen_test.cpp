// The shop screen on the real main scene, headless: its list, its buttons' views, and what a
// click on each kind of item does through the screen (sounds, analytics, redraws, the wallet).
#include "game/shop/shop_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_recorder.h"
#include "engine/core/json_fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/services/analytics.h"
#include "engine/services/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_item_button.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using State = Shop_Item::e_Item_State;
using engine::Audio_Call_Kind;

namespace {

// Each test gets the loaded scene with the home screen already up. Tests set an item's fields
// directly before Show, which makes the buttons, so the outcome does not hang on the states and
// prices the scene gives those items.
class Shop_Screen_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
        // Saves go to a folder of this test's own, so no test reads the state another one stored.
        o.Data_Dir = data.Path();
        world = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result r = world->Load_Scene_Now("Main");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use world,
        // shop and audio without checking them again.
        ASSERT_TRUE(r.Ok) << r.Error;
        test::Step_Frames(*world, 12);  // the loader's 0.1 s, then the home screen is up
        shop = Quorv::UI_Control->Shop_Screen;
        ASSERT_NE(shop, nullptr);
        audio = world->Get_System<engine::Audio_Recorder>();
        ASSERT_NE(audio, nullptr);
    }
    // The world is destroyed here rather than with the fixture, so that the registry can be
    // emptied once the last object is gone.
    void TearDown() override {
        world.reset();
        Quorv::Clear();
    }

    // A name that matches no item records a failure and gives null.
    Shop_Item* Item(std::string_view name) const {
        for (Shop_Item* item : Quorv::Shop_Control->Shop_Items())
            if (item->Item_Name() == name) return item;
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    // Searched afresh on each call, because Show adds buttons and closing removes them, so a kept
    // list would go stale. The hidden template is not under the content object and is not counted.
    std::vector<Shop_Item_Button*> Buttons() const {
        std::vector<Shop_Item_Button*> out;
        shop->Shop_Menu_Content->Game_Object().Get_Components_In_Children(out);
        return out;
    }
    // With two sets of buttons in the list, as after two Shows in a row, this gives the first
    // match.
    Shop_Item_Button* Button(std::string_view name) const {
        for (Shop_Item_Button* b : Buttons())
            if (b->Shop_Item && b->Shop_Item->Item_Name() == name) return b;
        ADD_FAILURE() << "no button for " << name;
        return nullptr;
    }
    // The name of the one active view, or a list of them when it is not exactly one.
    static std::string View(const Shop_Item_Button& b) {
        // Two active views come out joined, as in In_Use_View+Owned_View, and none as an empty
        // string, so comparing with a single name fails in both cases.
        std::string shown;
        for (const engine::Object* v :
             {b.In_Use_View, b.Owned_View, b.Buyable_View, b.Buy_Confirm_Bg, b.Watch_Ads_View, b.Locked_View})
            if (v->Active_Self()) shown += (shown.empty() ? "" : "+") + v->Name();
        return shown;
    }
    // Presses the button as the scene binds it: the copy's own click handler.
    void Click(std::string_view name) {
        Shop_Item_Button* b = Button(name);
        ASSERT_NE(b, nullptr);
        b->Game_Object().Get_Component<engine::UI_Button>()->Click();
    }
    // Headless, the UI is laid out only for touches and pictures; the scroll range needs it.
    void Lay_Out() {
        const engine::Screen& s = engine::Screen::Of(*world);
        engine::UI_System::Of(*world).Layout(engine::vec2(float(s.Width), float(s.Height)));
    }
    // Counts since the scene was loaded, and opening the shop plays Menu_Click itself. Tests that
    // click an item therefore take the count after Show and check the difference.
    int Plays(std::string_view sound) const { return audio->Count(Audio_Call_Kind::Play, sound); }
    int Design_Events(std::string_view id) const {
        int n = 0;
        // Kind and full id must both match; the id ends in the item's name, as in
        // Buy_Now_On_Shop:Skin_Blue, so another item's purchase is not counted.
        for (const engine::Analytics_Event& e : engine::Analytics::Of(*world).Recorded())
            n += e.Kind == engine::Analytics_Event_Kind::Design && e.Event_Id == id;
        return n;
    }
    // Counts videos asked for, not videos watched: the event is recorded even when no network is
    // there to play one, which the five-second test depends on.
    int Rewarded_Requests() const {
        int n = 0;
        for (const engine::Analytics_Event& e : engine::Analytics::Of(*world).Recorded())
            n += e.Kind == engine::Analytics_Event_Kind::Ad && e.Action == engine::Ad_Action::Show &&
                 e.Type == engine::Ad_Type::Rewarded_Video;
        return n;
    }
    // Marks every button's price text, so a redraw shows by the mark going away.
    void Mark_Prices() {
        // Works because Update_Button writes the price each time it runs. Call it after Show,
        // since the buttons do not exist before.
        for (Shop_Item_Button* b : Buttons()) b->Item_Price->Set_Text("?");
    }
    // Equals the number of buttons when none was redrawn, and 0 when all were.
    int Marked() const {
        int n = 0;
        for (Shop_Item_Button* b : Buttons()) n += b->Item_Price->Text() == "?";
        return n;
    }

    test::Quiet_Log quiet;
    // Starts capturing before the scene is loaded, so a count of 1 for the save message also shows
    // that nothing was saved earlier in the test.
    engine::Log_Capture log;
    test_support::Temp_Dir data;
    std::unique_ptr<test::Headless_World> world;
    Shop_Screen* shop = nullptr;
    engine::Audio_Recorder* audio = nullptr;
};

}  // namespace

TEST_F(Shop_Screen_Test, EachShowAddsOneButtonPerItemInShopOrderScrolledToTheStart) {
    const std::vector<Shop_Item*>& items = Quorv::Shop_Control->Shop_Items();
    ASSERT_GE(items.size(), 5u) << "enough items to scroll";
    shop->Show();
    EXPECT_TRUE(shop->Game_Object().Active_Self());
    EXPECT_EQ(Plays("Menu_Click"), 1);
    std::vector<Shop_Item_Button*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), items.size());
    // Compares pointers: a button must refer to the shop's own item, not to an equal one, or later
    // state changes would not reach its view.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(buttons[i]->Shop_Item, items[i]) << i;
    EXPECT_FALSE(shop->Item_Button_Template->Game_Object().Active_Self()) << "the template stays hidden";
    EXPECT_EQ(shop->Item_Button_Template->Shop_Item, nullptr);

    // Scrolled away, closed and opened again: the list starts at its left end.
    Lay_Out();
    // Moves the list to its far end, so that the 0 read after reopening has to come from Show and
    // not from a list that was never scrolled.
    shop->Scroll_Rect->Set_Horizontal_Normalized_Position(1.0f);
    EXPECT_GT(shop->Scroll_Rect->Normalized_Position().x, 0.9f) << "the list is wider than the screen";
    shop->Hide();
    // The buttons are removed at the end of a frame, so the content is empty only after a step.
    world->Step(1.0f / 60);
    EXPECT_TRUE(shop->Shop_Menu_Content->Game_Object().Transform().Children().empty());
    shop->Show();
    // The reopened list has new buttons, so the layout must run again before its scroll position
    // means anything.
    Lay_Out();
    EXPECT_FLOAT_EQ(shop->Scroll_Rect->Normalized_Position().x, 0.0f);

    // A second Show without a Hide adds a second set.
    shop->Show();
    EXPECT_EQ(Buttons().size(), 2 * items.size());
}

TEST_F(Shop_Screen_Test, ClosingSavesEvenWhenNothingChanged) {
    engine::Preferences& prefs = engine::Preferences::Of(*world);
    // Makes the later check meaningful: the key can then only have come from closing the shop.
    ASSERT_FALSE(prefs.Has_Key("Shop_Data")) << "nothing saved before";
    shop->Show();
    shop->Hide();
    EXPECT_FALSE(shop->Game_Object().Active_Self());
    EXPECT_EQ(log.Count("Game Data Saved!"), 1);
    // No frame has passed since Hide, so the value is read from the store's memory, not from its
    // file, which is written at the end of a frame.
    EXPECT_EQ(prefs.Get_String("Shop_Data"), Quorv::Shop_Control->Get_Save_Data());
    EXPECT_EQ(prefs.Get_Int("Save_Data_Version"), 1);
    EXPECT_EQ(Plays("Menu_Click"), 2) << "one on opening, one on closing";
}

TEST_F(Shop_Screen_Test, EachStateShowsExactlyOneViewAndTheTextsFollowTheItem) {
    Shop_Item* item = Item("Skin_Ninja");
    item->Price = 150;
    item->State = State::Level_Locked;
    // With no level set, the drawing done by Show leaves the template's own text in place, which
    // is what the first row expects.
    item->Unlock_Level = -1;
    shop->Show();
    Shop_Item_Button* b = Button("Skin_Ninja");
    const std::string template_text = shop->Item_Button_Template->Unlock_Level->Text();
    ASSERT_FALSE(template_text.empty());
    // The order of the rows matters, because all of them redraw one button. Index 3 writes Lvl 4,
    // and that text stays through the next six rows, even the two with index 7, until index 12
    // writes Lvl 13. The last row is the largest int: adding 1 would overflow, so the number is
    // shown as it is.
    const struct {
        State state;
        int unlock_level;
        const char* view;
        std::string unlock_text;  // before the next row changes it
    } rows[] = {
        // The level whose completion unlocks it, as the HUD numbers levels: index 0 is LEVEL 1.
        {State::Level_Locked, -1, "Locked_View", template_text},  // no level: the template's text stays
        {State::Level_Locked, 0, "Locked_View", "Lvl 1"},
        {State::Level_Locked, 3, "Locked_View", "Lvl 4"},
        {State::Locked, 7, "Locked_View", "Lvl 4"},  // only a level-locked item writes it
        {static_cast<State>(9), 7, "Locked_View", "Lvl 4"},
        {State::RV_Locked, 3, "Watch_Ads_View", "Lvl 4"},
        {State::Buyable, 3, "Buyable_View", "Lvl 4"},
        {State::Owned, 3, "Owned_View", "Lvl 4"},
        {State::In_Use, 3, "In_Use_View", "Lvl 4"},
        {State::Level_Locked, 12, "Locked_View", "Lvl 13"},
        {State::Level_Locked, 2147483647, "Locked_View", "Lvl 2147483647"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.state));
        item->State = row.state;
        item->Unlock_Level = row.unlock_level;
        // The fields were set directly on the item, so the button has to be told to redraw.
        b->Update_Button();
        EXPECT_EQ(View(*b), row.view);
        EXPECT_EQ(b->Unlock_Level->Text(), row.unlock_text);
        EXPECT_EQ(b->Item_Price->Text(), "150");
    }
    // A picture of its own replaces what the icon showed; none keeps it.
    const std::string shown = b->Item_Icon->Sprite.Path;
    EXPECT_EQ(shown, item->Image.Path);
    item->Image = {};
    b->Update_Button();
    EXPECT_EQ(b->Item_Icon->Sprite.Path, shown);
    item->Image.Path = "sprites/ui/wide.png";
    b->Update_Button();
    EXPECT_EQ(b->Item_Icon->Sprite.Path, "sprites/ui/wide.png");
    ASSERT_NE(b->Item_Name_Text, nullptr);
    // The item's name has an underscore, which the label shows as a space.
    EXPECT_EQ(b->Item_Name_Text->Text(), "Skin Ninja");
}

TEST_F(Shop_Screen_Test, AClickOnAnItemInUsePlaysNothingAndChangesNothing) {
    Item("Skin_Default")->State = State::In_Use;
    shop->Show();
    Mark_Prices();
    const int clicks = Plays("Menu_Click");
    // The save data holds the state of each item, so an equal string afterwards means that no item
    // in the shop changed, not just the clicked one.
    const std::string saved = Quorv::Shop_Control->Get_Save_Data();
    Click("Skin_Default");
    EXPECT_EQ(Plays("Menu_Click"), clicks);
    EXPECT_EQ(Plays("Buy_Item"), 0);
    EXPECT_EQ(Quorv::Shop_Control->Get_Save_Data(), saved);
    EXPECT_EQ(Marked(), static_cast<int>(Buttons().size())) << "nothing redrawn";
}

TEST_F(Shop_Screen_Test, BuyingInAToggleGroupRedrawsTheDisplacedItemAsOwned) {
    Shop_Item* old_skin = Item("Skin_Default");
    Shop_Item* new_skin = Item("Skin_Blue");
    // The scene must put both skins in one group; without that the purchase would displace nothing
    // and the checks below would fail for a reason unrelated to the screen.
    ASSERT_TRUE(old_skin->In_Toggle_Group(Shop_Item::e_Shop_Toggle_Group::Group_01));
    ASSERT_TRUE(new_skin->In_Toggle_Group(Shop_Item::e_Shop_Toggle_Group::Group_01));
    old_skin->State = State::In_Use;
    new_skin->State = State::Buyable;
    new_skin->Price = 150;
    Quorv::Game_Control->Coins = 400;
    shop->Show();
    const int clicks = Plays("Menu_Click");
    Click("Skin_Blue");
    // 400 coins less the price of 150.
    EXPECT_EQ(Quorv::Game_Control->Coins, 250);
    EXPECT_EQ(new_skin->State, State::In_Use);
    EXPECT_EQ(old_skin->State, State::Owned);
    // The test does not call Update_Button here: both views are current because the screen redrew
    // them after the purchase.
    EXPECT_EQ(View(*Button("Skin_Blue")), "In_Use_View");
    EXPECT_EQ(View(*Button("Skin_Default")), "Owned_View");
    EXPECT_EQ(Plays("Menu_Click"), clicks + 1) << "the button's click";
    EXPECT_EQ(Plays("Buy_Item"), 1);
    EXPECT_EQ(Design_Events("Buy_Now_On_Shop:Skin_Blue"), 1);

    // Putting the owned one back in use: a menu click, no buy sound, no event, both redrawn.
    Click("Skin_Default");
    EXPECT_EQ(View(*Button("Skin_Default")), "In_Use_View");
    EXPECT_EQ(View(*Button("Skin_Blue")), "Owned_View");
    EXPECT_EQ(Plays("Menu_Click"), clicks + 2);
    EXPECT_EQ(Plays("Buy_Item"), 1);
    // Skin_Default was already owned, so putting it back in use costs nothing.
    EXPECT_EQ(Quorv::Game_Control->Coins, 250);
}

TEST_F(Shop_Screen_Test, AFailedPurchaseRedrawsNothingUntilTheOffersVideoCompletesIt) {
    Shop_Item* item = Item("Trail_Fire");
    item->State = State::Buyable;
    item->Price = 200;
    // Gives the purchase a group mate to displace, so the end of the test can check a button other
    // than the clicked one.
    Item("Trail_Default")->State = State::In_Use;
    Quorv::Game_Control->Coins = 120;
    shop->Show();
    Mark_Prices();
    const int clicks = Plays("Menu_Click");
    Click("Trail_Fire");
    Not_Enough_Coins_Popup* offer = Quorv::UI_Control->Not_Enough_Coins_Popup_Control;
    EXPECT_TRUE(offer->Game_Object().Active_Self()) << "the coin offer opens";
    EXPECT_EQ(offer->Offer_Amount, 200);
    EXPECT_EQ(Plays("Menu_Click"), clicks + 1);
    EXPECT_EQ(Plays("Buy_Item"), 0);
    EXPECT_EQ(item->State, State::Buyable);
    EXPECT_EQ(Marked(), static_cast<int>(Buttons().size())) << "nothing redrawn";

    // The main scene's gate has ads off: the video pays at once.
    ASSERT_FALSE(Quorv::Monetization_Control->Show_Ads);
    // The offer credits the full price and the purchase then takes it: 120 + 200 = 320, less 200
    // is 120 again.
    offer->Watch_Ad_Clicked();
    EXPECT_FALSE(offer->Game_Object().Active_Self());
    EXPECT_EQ(item->State, State::In_Use);
    EXPECT_EQ(Item("Trail_Default")->State, State::Owned);
    // The buy sound and the event belong to the completed purchase, not to the click: there was
    // none after the click that only opened the offer.
    EXPECT_EQ(Plays("Buy_Item"), 1);
    EXPECT_EQ(Design_Events("Buy_Now_On_Shop:Trail_Fire"), 1);
    EXPECT_EQ(Quorv::Game_Control->Coins, 120) << "the wallet ends where it began";
    EXPECT_EQ(Marked(), 0) << "every button redrawn";
    EXPECT_EQ(View(*Button("Trail_Default")), "Owned_View");
}

// The wait is measured from the last accepted click. The ignored click at 4.95 s does not start it
// again, or the one just after 5 s would be ignored too.
TEST_F(Shop_Screen_Test, AVideoItemTakesOneClickPerFiveSecondsOfGameTime) {
    Shop_Item* item = Item("Skin_Gold");
    item->State = State::RV_Locked;
    // Ads on and no network: the video never ends, so the item keeps waiting for it.
    Quorv::Monetization_Control->Show_Ads = true;
    // At half speed five seconds of game time take ten seconds of frames, so a wait measured in
    // unscaled time would end too early and fail the test.
    world->Time().Time_Scale = 0.5f;
    shop->Show();
    const int clicks = Plays("Menu_Click");
    Click("Skin_Gold");
    EXPECT_EQ(Rewarded_Requests(), 1);
    EXPECT_EQ(Plays("Menu_Click"), clicks + 1);
    test::Step_Frames(*world, 9 * 60 + 54, 1.0f / 60);  // 4.95 s of game time at half speed
    Click("Skin_Gold");
    EXPECT_EQ(Rewarded_Requests(), 1) << "ignored within 5 s of game time";
    EXPECT_EQ(Plays("Menu_Click"), clicks + 1);
    // Nine more frames make 603 in all: 10.05 s of frames, or 5.025 s of game time, just past the
    // limit.
    test::Step_Frames(*world, 9, 1.0f / 60);
    Click("Skin_Gold");
    EXPECT_EQ(Rewarded_Requests(), 2) << "accepted after 5 s";
    EXPECT_EQ(Plays("Menu_Click"), clicks + 2);

    // Reopened, a fresh button takes a click at once.
    shop->Hide();
    world->Step(1.0f / 60);  // the closed list's buttons go at the end of the frame
    // The wait belongs to the button, not to the item, so it went away with the old button
    // although the item is still RV_Locked.
    shop->Show();
    Click("Skin_Gold");
    EXPECT_EQ(Rewarded_Requests(), 3);

    // The video's success completes the click: the item is in use, redrawn, with its sound and event.
    Quorv::Monetization_Control->Show_Ads = false;
    Click("Skin_Gold");  // still counting down: ignored
    EXPECT_EQ(Rewarded_Requests(), 3);
    // 606 frames are 10.1 s, or 5.05 s of game time at half speed, counted from the click that the
    // fresh button accepted.
    test::Step_Frames(*world, 10 * 60 + 6, 1.0f / 60);
    const int before = Plays("Menu_Click");
    Click("Skin_Gold");
    EXPECT_EQ(item->State, State::In_Use);
    EXPECT_EQ(View(*Button("Skin_Gold")), "In_Use_View");
    EXPECT_EQ(Plays("Menu_Click"), before + 2) << "the button's click and the completed video's";
    EXPECT_EQ(Design_Events("Watch_Ad_On_Shop:Skin_Gold"), 1);
}

TEST_F(Shop_Screen_Test, ALevelLockedItemTellsItsLevelAndRedrawsNothing) {
    Shop_Item* item = Item("Hat_Crown");
    item->State = State::Level_Locked;
    // Counts from 0, so the message must name level 7.
    item->Unlock_Level = 6;
    shop->Show();
    Mark_Prices();
    Click("Hat_Crown");
    EXPECT_EQ(Quorv::UI_Control->Message_Popup_Control->Message_Text->Text(), "Beat Level 7 to unlock!");
    // A message alone changes no state, so there is nothing to redraw for.
    EXPECT_EQ(Marked(), static_cast<int>(Buttons().size()));
    EXPECT_EQ(item->State, State::Level_Locked);
}

// Empty data for a reference the screen calls through is a load error naming where it is.
TEST(Shop_Screen_Scene, AnEmptyRequiredReferenceIsALoadErrorNamingFileObjectAndField) {
    test_support::Temp_Dir assets;
    // The large folders are linked rather than copied; a scene load reads them but the test writes
    // nothing there.
    for (const char* folder : {"sprites", "sounds", "animations", "materials", "prefabs"})
        fs::create_directory_symlink(fs::path(RUNNER_SOURCE_ASSETS_DIR) / folder, assets.Path() / folder);
    // A real folder, not a link: the test writes its own Main.json here, and through a link that
    // would overwrite the source scene.
    fs::create_directory(assets.Path() / "scenes");
    std::ifstream in(fs::path(RUNNER_SOURCE_ASSETS_DIR) / "scenes" / "Main.json");
    const engine::Json main = engine::Json::parse(in);
    // Returns a reference into the list, so an edit made through it lands in the scene that gets
    // written. A missing name throws, so a renamed object stops the test instead of leaving the
    // scene unedited.
    const auto find = [](engine::Json& list, std::string_view name) -> engine::Json& {
        for (engine::Json& o : list)
            if (o["name"] == name) return o;
        throw std::runtime_error("no object " + std::string(name));
    };
    // The object path is relative to Shop_UI, and the type picks the component on that object
    // whose field is emptied.
    const struct {
        const char* object;
        const char* type;
        const char* field;
    } cases[] = {
        {"Shop_Screen", "Shop_Screen", "Shop_Menu_Content"},
        {"Shop_Screen", "Shop_Screen", "Item_Button_Template"},
        {"Shop_Screen/Item_Button_Template", "Shop_Item_Button", "Item_Icon"},
        {"Shop_Screen/Item_Button_Template", "Shop_Item_Button", "Locked_View"},
        {"Shop_Screen/Item_Button_Template", "Shop_Item_Button", "Unlock_Level"},
    };
    test::Quiet_Log quiet;
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so one field is empty at a time and the error can
        // only be about that one.
        engine::Json scene = main;
        engine::Json* object = &find(scene["objects"], "Shop_UI");
        // Walks the path one name at a time. For Shop_Screen/Item_Button_Template the first round
        // takes Shop_Screen and drops 12 characters, the name and its slash; the second finds no
        // slash and takes all that is left.
        for (std::string_view rest = c.object; !rest.empty();) {
            const std::string_view name = rest.substr(0, rest.find('/'));
            // The last name has no slash after it, so its length plus 1 is more than what is left,
            // 21 against 20. Without the min, remove_prefix would run past the end, which is
            // undefined behaviour.
            rest.remove_prefix(std::min(rest.size(), name.size() + 1));
            object = &find((*object)["children"], name);
        }
        for (engine::Json& component : (*object)["components"])
            if (component["type"] == c.type) component[c.field] = "";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the world below reads it.
        std::ofstream(assets.Path() / "scenes" / "Main.json") << scene.dump();

        // A new world per case, so nothing from the previous failed load can affect this one.
        engine::World world(test::Test_Options(assets.Path().string()));
        const engine::Scene_Result r = world.Load_Scene_Now("Main");
        EXPECT_FALSE(r.Ok) << c.field;
        const std::string expected = std::string("scenes/Main.json: object \"Shop_UI/") + c.object +
                                     "\": " + c.type + ": field \"" + c.field +
                                     "\": required reference is empty";
        // Searches within the error instead of comparing all of it, so text around the expected
        // part does not matter.
        EXPECT_NE(r.Error.find(expected), std::string::npos) << r.Error;
    }
    // The worlds of the loop are gone by now, so pointers a partial load may have left in the
    // registry are dropped before the next test.
    Quorv::Clear();
}
