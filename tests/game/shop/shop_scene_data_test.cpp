/*
 * Checks what the main scene's data yields once loaded: shop item names, states and toggle groups,
 * a save string that reads back to itself, and the wiring of input and levels. Each test loads the
 * scene into the fixture's own world, then reaches its objects through the static Quorv registry.
 * The fixture clears that registry before and after, so no pointer from one world reaches the next
 * test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/input/joystick_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "tests/test_support.h"

namespace {
using State = Shop_Item::e_Item_State;
using Group = Shop_Item::e_Shop_Toggle_Group;

class Shop_Scene_Data : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Set_Console(false);
        Quorv::Clear();
    }
    void TearDown() override { Quorv::Clear(); }
    test::Headless_World world;
};

TEST_F(Shop_Scene_Data, MainSceneShopHasUniqueNamesAndOneItemInUsePerGroup) {
    const engine::Scene_Result r = world.Load_Scene_Now("Main");
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_NE(Quorv::Shop_Control, nullptr);
    const auto& items = Quorv::Shop_Control->Shop_Items();
    ASSERT_FALSE(items.empty());

    std::set<std::string> names;
    // Indexed by the group's numeric value, so a third group would need a larger array. An item in
    // both groups counts once in each.
    int in_use[2] = {0, 0};
    for (const Shop_Item* item : items) {
        EXPECT_TRUE(names.insert(item->Item_Name()).second) << item->Item_Name();
        EXPECT_GE(static_cast<int>(item->State), 0);
        EXPECT_LE(static_cast<int>(item->State), 5);
        if (item->State != State::In_Use) continue;
        for (Group g : item->Toggle_Groups) ++in_use[static_cast<int>(g)];
    }
    EXPECT_EQ(in_use[0], 1);
    EXPECT_EQ(in_use[1], 1);

    // The scene's states survive their own save string.
    const std::string saved = Quorv::Shop_Control->Get_Save_Data();
    Quorv::Shop_Control->Set_Save_Data(saved);
    EXPECT_EQ(Quorv::Shop_Control->Get_Save_Data(), saved);
}

TEST_F(Shop_Scene_Data, MainSceneInputAndLevels) {
    const engine::Scene_Result r = world.Load_Scene_Now("Main");
    ASSERT_TRUE(r.Ok) << r.Error;
    ASSERT_NE(Quorv::Input_Control, nullptr);
    Joystick_Control* stick = Quorv::Input_Control->Joystick_Control;
    ASSERT_NE(stick, nullptr);
    // The joystick was hooked to the dispatcher at creation, through the registry.
    Quorv::Input_Control->On_Pointer_Down({500, 500});
    // The drag argument is a movement, not a position: after a press at (500, 500) the stick reads
    // (50, 0), not (-450, -500).
    Quorv::Input_Control->On_Drag({50, 0});
    EXPECT_EQ(stick->Vector(), engine::vec2(50, 0));
    EXPECT_TRUE(Quorv::Input_Control->Input_Enabled);
    ASSERT_NE(Quorv::Game_Control, nullptr);
    EXPECT_FALSE(Quorv::Game_Control->Levels.empty());
}

}  // namespace
