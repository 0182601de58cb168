// The level-reward check on a small shop: which rows come due after a completed level, in
// which order, and what the table does to its items at creation and in a scene file.
#include "game/shop/achievement_control.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/json_fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {
using State = Shop_Item::e_Item_State;

class Unlock_Check : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
        game = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        Quorv::Game_Control = game;
        shop_root = &world.Create_Object("Shop_Control");
    }
    void TearDown() override {
        Quorv::Clear();
        engine::Log::Set_Console(true);
    }

    Shop_Item& Item(const std::string& name, State state, bool watch_ads = false, int price = 0) {
        Shop_Item& item = world.Create_Object(name, shop_root).Add_Component<Shop_Item>();
        item.State = state;
        item.Watch_Ads = watch_ads;
        item.Price = price;
        return item;
    }
    // The shop over the items made so far, and the controller over these rows, created after
    // its table is set, as a scene's is. There is no reveal panel: every step ends at once.
    Achievement_Control& Make(std::vector<Unlock_Info> rows) {
        Quorv::Shop_Control = &shop_root->Add_Component<Shop_Control>();
        world.Begin_Batch();
        Achievement_Control& control =
            world.Create_Object("Achievement_Control").Add_Component<Achievement_Control>();
        control.Achievements = std::move(rows);
        world.End_Batch();
        Quorv::Achievement_Control = &control;
        return control;
    }
    // The names the check after the level of this index unlocked, in order.
    std::vector<std::string> Complete_Level(Achievement_Control& control, int index) {
        game->Current_Level_Index = index;
        int calls = 0;
        int* c = &calls;
        control.Unlock_Achievements(engine::Action::From([c] { ++*c; }));
        EXPECT_EQ(calls, 1) << "one completion per step, at once without a panel";
        std::vector<std::string> names;
        for (const Unlock_Info& row : control.Current_Unlocked_Items)
            names.push_back(row.Shop_Item->Item_Name());
        return names;
    }

    engine::World world;
    Game_Control* game = nullptr;
    engine::Object* shop_root = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(Unlock_Check, EachCompletedLevelUnlocksTheLevelLockedRowsDueByItsIndexInTableOrder) {
    Shop_Item& cap = Item("Cap", State::Level_Locked);                  // free: given and in use
    Shop_Item& trail = Item("Trail", State::Level_Locked, true, 40);    // video, whatever the price
    Shop_Item& ninja = Item("Ninja", State::Level_Locked, false, 300);  // for coins
    Shop_Item& crown = Item("Crown", State::Level_Locked, false, 500);  // due late
    Shop_Item& video = Item("Video", State::RV_Locked, true);           // not level-locked: left alone
    Shop_Item& owned = Item("Owned", State::Owned);
    Shop_Item& locked = Item("Locked", State::Locked);
    Achievement_Control& control =
        Make({{&video, 0}, {&owned, 0}, {&locked, 0}, {&cap, 0}, {&ninja, 1}, {&trail, 1}, {&crown, 6}});

    // The first level is index 0: only what is due at 0.
    EXPECT_EQ(Complete_Level(control, 0), Names{"Cap"});
    EXPECT_EQ(cap.State, State::In_Use);
    // Two rows due at once: both, in the table's order (not the shop's).
    EXPECT_EQ(Complete_Level(control, 1), Names({"Ninja", "Trail"}));
    EXPECT_EQ(ninja.State, State::Buyable);
    EXPECT_EQ(trail.State, State::RV_Locked);
    // Nothing new: an empty list, and the items unlocked before stay as the player left them.
    EXPECT_EQ(Complete_Level(control, 2), Names{});
    EXPECT_EQ(trail.State, State::RV_Locked);
    EXPECT_EQ(video.State, State::RV_Locked);
    EXPECT_EQ(owned.State, State::Owned);
    EXPECT_EQ(locked.State, State::Locked);
    EXPECT_EQ(Complete_Level(control, 6), Names{"Crown"});
}

TEST_F(Unlock_Check, ARowAlreadyPastItsLevelUnlocksAtTheNextCompletedLevel) {
    // An item added to the table in an update, after the player was past its level.
    Shop_Item& late = Item("Late", State::Level_Locked, true);
    Shop_Item& due = Item("Due", State::Level_Locked, true);
    Achievement_Control& control = Make({{&due, 9}, {&late, 2}});
    EXPECT_EQ(Complete_Level(control, 7), Names{"Late"});
    EXPECT_EQ(Complete_Level(control, 8), Names{});
    EXPECT_EQ(Complete_Level(control, 9), Names{"Due"});
}

TEST_F(Unlock_Check, CreationGivesTheItemsTheTablesLevels) {
    Shop_Item& twice = Item("Twice", State::Level_Locked);
    Shop_Item& once = Item("Once", State::Level_Locked);
    Shop_Item& outside = Item("Outside", State::Level_Locked);
    twice.Unlock_Level = once.Unlock_Level = outside.Unlock_Level = 9;
    Make({{&twice, 4}, {&once, 7}, {&twice, 2}});
    EXPECT_EQ(twice.Unlock_Level, 2) << "the later row wins";
    EXPECT_EQ(once.Unlock_Level, 7);
    EXPECT_EQ(outside.Unlock_Level, 9) << "an item outside the table keeps its own";
}

TEST(Unlock_Table, ARowThatNamesNoItemIsALoadErrorNamingTheField) {
    const fs::path dir = fs::temp_directory_path() / ("unlock_table_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    const engine::Json good = {{"Shop_Item", "@Shop_Control/Cap"}, {"Unlock_Level", 0}};
    struct Case {
        engine::Json row;
        const char* says;
    };
    const Case cases[] = {
        {{{"Unlock_Level", 2}}, "required reference is missing"},
        {{{"Shop_Item", nullptr}, {"Unlock_Level", 2}}, "required reference is empty"},
        {{{"Shop_Item", ""}, {"Unlock_Level", 2}}, "required reference is empty"},
        {{{"Shop_Item", "@Shop_Control"}, {"Unlock_Level", 2}}, "has no Shop_Item"},
    };
    test::Quiet_Log quiet;
    for (const Case& c : cases) {
        const engine::Json scene = {
            {"objects",
             {{{"name", "Shop_Control"},
               {"components", {{{"type", "Shop_Control"}}}},
               {"children", {{{"name", "Cap"}, {"components", {{{"type", "Shop_Item"}}}}}}}},
              {{"name", "Achievement_Control"},
               {"components", {{{"type", "Achievement_Control"}, {"Achievements", {good, c.row}}}}}}}}};
        std::ofstream(dir / "scenes" / "Bad.json") << scene.dump();
        engine::World w(test::Test_Options(dir.string()));
        const engine::Scene_Result r = w.Load_Scene_Now("Bad");
        EXPECT_FALSE(r.Ok) << c.says;
        EXPECT_NE(r.Error.find("scenes/Bad.json: object \"Achievement_Control\": Achievement_Control: field "
                               "\"Achievements[1].Shop_Item\": "),
                  std::string::npos)
            << r.Error;
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << r.Error;
    }
    fs::remove_all(dir);
}

}  // namespace
