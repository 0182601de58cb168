/*
 * Checks how the shop gathers its items, turns their names and states into JSON and back, and
 * tells listeners about a change. Most tests build a small world by hand, items first and the
 * control last, because the control takes its list when it is created. They then feed it good,
 * damaged or odd saves and compare the states, or the text written again, with what went in. The
 * last two tests use Shop_Data alone, with no world around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/quorv.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_data.h"
#include "game/shop/shop_item.h"

namespace {
using State = Shop_Item::e_Item_State;

// One notice as a listener received it. The name is a copy, so the record does not depend on the
// item.
struct Heard {
    std::string Name;
    State New_State;
};

// World and root are new for each test, so items and listeners do not carry over. The world owns
// the objects; root and the references the helpers return are only borrowed.
class Shop_Model : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
        root = &world.Create_Object("Shop_Control");
    }
    // Runs before the world member is destroyed, so the registry is emptied while whatever it
    // points to still exists.
    void TearDown() override { Quorv::Clear(); }

    // Without a parent the item goes directly under the shop's root. Creation order among siblings
    // decides the place in the shop's list, which the expected lists below depend on.
    Shop_Item& Item(const std::string& name, State state, engine::Object* parent = nullptr) {
        engine::Object& o = world.Create_Object(name, parent ? parent : root);
        Shop_Item& item = o.Add_Component<Shop_Item>();
        item.State = state;
        return item;
    }
    // The control gathers its items when it is created, so it comes last.
    Shop_Control& Make_Shop() { return root->Add_Component<Shop_Control>(); }

    std::vector<State> States(const Shop_Control& shop) const {
        std::vector<State> s;
        for (const Shop_Item* i : shop.Shop_Items()) s.push_back(i->State);
        return s;
    }

    engine::World world;
    engine::Object* root = nullptr;
};

TEST_F(Shop_Model, GathersActiveItemsDepthFirstAndWritesThemByteForByte) {
    Shop_Item& skin = Item("Skin_Red", State::In_Use);
    Item("Skin_Red_Glow", State::Level_Locked, &skin.Game_Object());  // a child comes before the next sibling
    Item("Trail \"Fire\"\\", State::Buyable);                         // escaped as JSON
    Item("Hidden_Hat", State::Owned).Game_Object().Set_Active(false);
    Item("Hat_\xC3\xA9t\xC3\xA9", State::Locked);  // UTF-8 is written as it is
    Shop_Control& shop = Make_Shop();

    // Five items were made, but Hidden_Hat was switched off before the control was created and is
    // left out, in the list as well as in the save.
    ASSERT_EQ(shop.Shop_Items().size(), 4u);
    // Comparing addresses shows that both accessors give the same list and not a copy.
    EXPECT_EQ(&shop.Get_Shop_Items(), &shop.Shop_Items());
    // States are stored as the enum's numbers: In_Use is 5, Level_Locked 1, Buyable 3 and Locked
    // 0. Renumbering the enum would change the meaning of saves already written.
    EXPECT_EQ(shop.Get_Save_Data(),
              "{\"Shop_Items\":[{\"Item_Name\":\"Skin_Red\",\"Item_State\":5},"
              "{\"Item_Name\":\"Skin_Red_Glow\",\"Item_State\":1},"
              "{\"Item_Name\":\"Trail \\\"Fire\\\"\\\\\",\"Item_State\":3},"
              "{\"Item_Name\":\"Hat_\xC3\xA9t\xC3\xA9\",\"Item_State\":0}]}");
}

TEST_F(Shop_Model, RoundTripRestoresStatesWithoutNotice) {
    Item("Skin_A", State::In_Use);
    Item("Skin_B", State::Buyable);
    Item("Trail_A", State::RV_Locked);
    Shop_Control& shop = Make_Shop();
    std::vector<Heard> heard;
    auto* h = &heard;
    shop.Add_Item_Change_Listener(Shop_Control::Item_Change_Listener::From([h](std::string n, State s) {
        h->push_back({n, s});
    }));

    const std::string saved = shop.Get_Save_Data();
    // Every state is spoiled first, so the check below passes only if the load really writes them
    // back. Writing the field directly sends no notice, so an entry in heard could only come from
    // the load.
    for (Shop_Item* i : shop.Shop_Items()) i->State = State::Locked;
    shop.Set_Save_Data(saved);

    EXPECT_EQ(States(shop), (std::vector<State>{State::In_Use, State::Buyable, State::RV_Locked}));
    EXPECT_EQ(shop.Get_Save_Data(), saved);
    EXPECT_TRUE(heard.empty());
}

// An empty list is still written as an array, so a shop without items has a save that can be read
// like the others.
TEST_F(Shop_Model, EmptyShopWritesAnEmptyArrayAndReadsItBack) {
    Shop_Control& shop = Make_Shop();
    EXPECT_EQ(shop.Get_Save_Data(), "{\"Shop_Items\":[]}");
    shop.Set_Save_Data(shop.Get_Save_Data());
    EXPECT_TRUE(shop.Shop_Items().empty());
}

TEST_F(Shop_Model, TextThatIsNoShopSaveChangesNothing) {
    Item("Skin_A", State::In_Use);
    Item("Skin_B", State::Buyable);
    Shop_Control& shop = Make_Shop();
    const std::vector<State> before = States(shop);
    // State 4 differs from the In_Use (5) that Skin_A starts with. If even this one element were
    // applied from a text that should be refused as a whole, the comparison would show it.
    const std::string good_element = "{\"Item_Name\":\"Skin_A\",\"Item_State\":4}";
    // Covers empty text, wrong top-level types, a missing or mistyped list, cut or trailing text,
    // a number too large for a double, and brackets nested 40000 deep. In each case the shop must
    // keep its states and not crash.
    for (const std::string& text : std::vector<std::string>{
             "",
             "not json",
             "[]",
             "null",
             "{}",
             "{\"Shop_Items\":{}}",
             "{\"Other\":[" + good_element + "]}",
             "{\"Shop_Items\":[" + good_element + "]",  // cut short
             "{\"Shop_Items\":[" + good_element + "]}trailing",
             // Past the parser's limits, even with a good element beside it.
             "{\"Shop_Items\":[" + good_element + ",{\"Item_Name\":\"Skin_B\",\"Item_State\":1e400}]}",
             "{\"Shop_Items\":[" + good_element + "," + std::string(40000, '[') + std::string(40000, ']') +
                 "]}",
         }) {
        shop.Set_Save_Data(text);
        // The message is cut to 80 characters because the nested text is over 80000 long.
        EXPECT_EQ(States(shop), before) << text.substr(0, 80);
    }
}

TEST_F(Shop_Model, ElementsApplyByFirstNameMatchAndDamagedOnesAreSkipped) {
    Item("Skin_A", State::In_Use);
    Item("Skin_B", State::Buyable);
    Item("Twin", State::Locked);
    Item("Twin", State::Locked);
    Item("skin_c", State::RV_Locked);
    Item("New_Item", State::Level_Locked);  // not in the stored string
    Shop_Control& shop = Make_Shop();

    // Any member order and whitespace is read; the writer's form is the one that matters.
    shop.Set_Save_Data(R"({ "Shop_Items" : [
        {"Item_Name":"Skin_A","Item_State":4},
        {"Item_State":5, "Item_Name":"Skin_B"},
        {"Item_Name":"Gone_Item","Item_State":5},
        {"Item_Name":"Twin","Item_State":3},
        {"Item_Name":"Skin_A","Item_State":2},
        {"Item_Name":"Skin_C","Item_State":5},
        {"Item_Name":"Twin","Item_State":4294967299},
        {"Item_Name":"Twin","Item_State":2147483648},
        {"Item_Name":"Twin","Item_State":18446744073709551615},
        {"Item_Name":"Twin","Item_State":4.0},
        {"Item_Name":"Twin","Item_State":"Owned"},
        {"Item_Name":"Twin"},
        {"Item_Name":5,"Item_State":4},
        42
    ]})");

    EXPECT_EQ(States(shop), (std::vector<State>{
                                State::RV_Locked,     // the later element of a name wins
                                State::In_Use,        // members in another order
                                State::Buyable,       // only the first item of a shared name
                                State::Locked,        //   receives the state
                                State::RV_Locked,     // names compare case-sensitively
                                State::Level_Locked,  // an item absent from the save keeps its state
                            }));
}

TEST_F(Shop_Model, StatesOutsideTheKnownRangeAreTakenOverAndWrittenBackUnchanged) {
    Item("Skin_A", State::In_Use);
    Item("Skin_B", State::Buyable);
    Item("Skin_C", State::Owned);
    Shop_Control& shop = Make_Shop();
    // 7 and -1 lie outside the enum's named values, and -2147483648 is the smallest signed 32-bit
    // number. All three fit the stored type, so they are taken, unlike the oversized ones in the
    // test above.
    const std::string stored =
        "{\"Shop_Items\":[{\"Item_Name\":\"Skin_A\",\"Item_State\":7},"
        "{\"Item_Name\":\"Skin_B\",\"Item_State\":-1},"
        "{\"Item_Name\":\"Skin_C\",\"Item_State\":-2147483648}]}";
    shop.Set_Save_Data(stored);
    EXPECT_EQ(static_cast<int>(shop.Shop_Items()[0]->State), 7);
    EXPECT_EQ(static_cast<int>(shop.Shop_Items()[1]->State), -1);
    EXPECT_EQ(static_cast<int>(shop.Shop_Items()[2]->State), std::numeric_limits<std::int32_t>::min());
    // The text must come back byte for byte, so loading and saving does not lose a state that this
    // code has no name for.
    EXPECT_EQ(shop.Get_Save_Data(), stored);
}

TEST_F(Shop_Model, ListenersHearNameAndStateOnceEach) {
    Shop_Item& skin = Item("Skin_A", State::Owned);
    Shop_Control& shop = Make_Shop();
    std::vector<Heard> heard;
    auto* h = &heard;
    // Kept in a variable because the same listener is added twice and later handed in again for
    // removal.
    const auto listener = Shop_Control::Item_Change_Listener::From([h](std::string n, State s) {
        h->push_back({n, s});
    });
    shop.Add_Item_Change_Listener(listener);
    // Adding it again must not double the notices: one change gives one entry below.
    shop.Add_Item_Change_Listener(listener);

    skin.State = State::In_Use;
    shop.Item_Sate_Changed(&skin);
    // A null item is ignored, with no notice and no crash.
    shop.Item_Sate_Changed(nullptr);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].Name, "Skin_A");
    EXPECT_EQ(heard[0].New_State, State::In_Use);

    // One removal is enough although the listener was added twice; the next change leaves the
    // count at 1.
    shop.Remove_Item_Change_Listener(listener);
    shop.Item_Sate_Changed(&skin);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(Shop_Data_Format, ReadsWhatItWrites) {
    Shop_Data data;
    // Newline, tab and the control character 0x01 may not stand raw inside a JSON string, so they
    // must be escaped on writing and restored on reading. An empty name is kept as well.
    data.Shop_Items = {{"A", State::Locked}, {"B\n\t\x01", State::In_Use}, {"", State::Owned}};
    const auto back = Shop_Data::From_Json(data.To_Json());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Shop_Items, data.Shop_Items);
    EXPECT_EQ(Shop_Data{}.To_Json(), "{\"Shop_Items\":[]}");
}

TEST(Shop_Data_Format, NameThatIsNotUtf8IsWrittenWithoutThrowing) {
    Shop_Data data;
    // The byte 0xFF cannot occur in valid UTF-8, which a JSON writer may refuse by throwing.
    data.Shop_Items = {{"Bad\xFF", State::Owned}};
    std::string text;
    EXPECT_NO_THROW(text = data.To_Json());
    // Asks only that the text can be read again. Whether the bad byte survives in the name is left
    // open.
    EXPECT_TRUE(Shop_Data::From_Json(text).has_value());
}

}  // namespace
