/*
 * Checks how the character's touch zone and its magnet share the items around them. The tests call
 * the trigger handlers directly, so contacts happen in exactly the order written and no physics
 * step is needed to produce them. The puller keeps a list of bodies to pull; the collector takes
 * items, charges for traps and has the puller tidy that list after a take. Destroyed objects only
 * go when the world is stepped, so tests step before they expect something to be gone.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/hammer_trap.h"
#include "game/gameplay/item_collector.h"
#include "game/gameplay/item_puller.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// The character's touch zone and magnet, fed trigger contacts as the physics step reports them.
struct Item_Magnet_Test : ::testing::Test {
    void SetUp() override {
        run.Straight_Track(100.0f);
        run.Play();
        engine::Object& zone = run.world.Create_Object("Collector", &run.character->Game_Object());
        puller = &run.Add<Item_Puller>("Magnet", &zone);
        collector = &zone.Add_Component<Item_Collector>();
        // Links the two halves: through this the collector can have a taken item removed from the
        // magnet's list.
        collector->Item_Puller = puller;
        collector->Awake();  // finds the character now that the zone sits under it
        blood = &run.Add<engine::Particle_Effect>("Blood", &run.character->Game_Object());
        // Kept silent at the start, so that an emitting effect in the trap test can only come from
        // the hit.
        blood->Play_On_Start = false;
        run.character->Blood_Particle = blood;
    }

    // An item with a trigger volume and, unless told otherwise, a rigid body.
    template <class Kind>
    Kind& Item(int amount, bool body = true) {
        Kind& item = run.Add<Kind>("Item");
        item.CarryingBall_Amount = amount;
        item.Game_Object().template Add_Component<engine::Sphere_Collider>().Is_Trigger = true;
        // The magnet's list holds rigid bodies, so an item without one can be taken but never
        // listed.
        if (body) item.Game_Object().template Add_Component<engine::Rigid_Body>();
        return item;
    }
    // Dereferences the lookup unchecked, so the object must already have a collider.
    static engine::Collider& Volume(engine::Component& c) {
        return *c.Game_Object().Get_Component<engine::Collider>();
    }
    size_t Listed() const { return puller->Pulled_Items.size(); }

    test::Run_World run;
    Item_Puller* puller = nullptr;
    Item_Collector* collector = nullptr;
    engine::Particle_Effect* blood = nullptr;
};

TEST_F(Item_Magnet_Test, A_Collectable_In_And_Out_Of_The_Magnet_Is_Listed_Once_At_A_Time) {
    BlueBall& ball = Item<BlueBall>(1);
    puller->On_Trigger_Enter(Volume(ball));
    // A second enter without an exit, as an item with several volumes would cause, must not add a
    // second entry.
    puller->On_Trigger_Enter(Volume(ball));
    EXPECT_EQ(Listed(), 1u);
    puller->On_Trigger_Exit(Volume(ball));
    EXPECT_EQ(Listed(), 0u);
    puller->On_Trigger_Enter(Volume(ball));
    EXPECT_EQ(Listed(), 1u);
    collector->On_Trigger_Enter(Volume(ball));
    EXPECT_EQ(Listed(), 0u) << "taken, it leaves the list";
    EXPECT_EQ(run.game->Current_Level_BlueBall, 1);
    // The taken item is still in the scene until this step removes it.
    run.Step();
    EXPECT_EQ(run.world.Find_Root(run.world.Main_Scene(), "Item"), nullptr);
}

TEST_F(Item_Magnet_Test, Items_Without_A_Body_Or_A_Collectable_Are_Not_Pulled) {
    // Each of the two objects lacks one of the requirements: this one has a collectable but no
    // body, the rock a body but no collectable.
    BlueBall& loose = Item<BlueBall>(1, false);
    puller->On_Trigger_Enter(Volume(loose));
    engine::Object& rock = run.world.Create_Object("Rock");
    rock.Add_Component<engine::Box_Collider>();
    rock.Add_Component<engine::Rigid_Body>();
    puller->On_Trigger_Enter(*rock.Get_Component<engine::Collider>());
    EXPECT_EQ(Listed(), 0u);
    collector->On_Trigger_Enter(Volume(loose));  // taken normally all the same
    EXPECT_EQ(run.game->Current_Level_BlueBall, 1);
}

TEST_F(Item_Magnet_Test, An_Item_Taken_Without_The_Magnet_Leaves_The_List_Alone) {
    BlueBall& pulled = Item<BlueBall>(1);
    puller->On_Trigger_Enter(Volume(pulled));
    // This coin never enters the magnet, so its take finds no entry of its own and must not remove
    // the ball's instead.
    Coin& direct = Item<Coin>(10);
    collector->On_Trigger_Enter(Volume(direct));
    EXPECT_EQ(run.game->Coins, 10);
    ASSERT_EQ(Listed(), 1u);
    EXPECT_EQ(puller->Pulled_Items[0].Get(), pulled.Game_Object().Get_Component<engine::Rigid_Body>());
}

// The take's clean-up drops every destroyed or no longer collectable entry without skipping
// the one that slides into a removed entry's place.
TEST_F(Item_Magnet_Test, A_Take_Cleans_Out_Destroyed_And_Spent_Entries) {
    BlueBall& a = Item<BlueBall>(1);
    BlueBall& b = Item<BlueBall>(1);
    BlueBall& c = Item<BlueBall>(1);
    BlueBall& d = Item<BlueBall>(1);
    BlueBall& taken = Item<BlueBall>(1);
    // The order matters: a and b are neighbours, so once a is removed b slides into index 0, and a
    // loop that moved on to index 1 would leave it behind.
    for (BlueBall* item : {&a, &b, &c, &d, &taken}) puller->On_Trigger_Enter(Volume(*item));
    engine::Rigid_Body* d_body = d.Game_Object().Get_Component<engine::Rigid_Body>();
    run.world.Destroy(a.Game_Object());
    run.world.Destroy(b.Game_Object());
    run.world.Destroy(c);  // the item stays, no longer collectable
    run.Step();
    // Dead entries stay listed until a take; the step alone cleans nothing.
    ASSERT_EQ(Listed(), 5u);
    collector->On_Trigger_Enter(Volume(taken));
    // Of a, b, c, d and taken only d is left: two were destroyed, one lost its collectable and one
    // was just collected.
    ASSERT_EQ(Listed(), 1u);
    EXPECT_EQ(puller->Pulled_Items[0].Get(), d_body);
}

TEST_F(Item_Magnet_Test, A_Trap_Shakes_The_Camera_Bleeds_And_Costs_Its_Amount_Per_Entry) {
    HammerTrap& trap = run.Add<HammerTrap>("Hammer");
    // The volumes sit on the trap's own object: the collector looks there only.
    auto& handle = trap.Game_Object().Add_Component<engine::Box_Collider>();
    auto& head = trap.Game_Object().Add_Component<engine::Sphere_Collider>();
    trap.LosingBall_Amount = 3;
    run.game->Earn_BlueBall(10);
    collector->On_Trigger_Enter(handle);
    // Each volume that enters counts as a hit of its own, even on the same trap: 10 - 3 - 3 = 4
    // balls, with two hits and two sounds.
    collector->On_Trigger_Enter(head);
    EXPECT_EQ(run.game->Current_Level_BlueBall, 4);
    EXPECT_EQ(run.character->Obstacle_Hit_Count, 2);
    EXPECT_EQ(run.Played("Obstacle_Hit"), 2);
    EXPECT_TRUE(run.camera_control->gameShaking);
    EXPECT_TRUE(blood->Emitting());
}

TEST_F(Item_Magnet_Test, A_Free_Trap_Still_Hurts_And_A_Collectable_Trap_Does_Not) {
    // LosingBall_Amount keeps its default here, and the count stays at 5 while the hit still
    // sounds.
    HammerTrap& free_trap = run.Add<HammerTrap>("Free");
    free_trap.Game_Object().Add_Component<engine::Box_Collider>();
    run.game->Earn_BlueBall(5);
    collector->On_Trigger_Enter(Volume(free_trap));
    EXPECT_EQ(run.game->Current_Level_BlueBall, 5);
    EXPECT_EQ(run.Played("Obstacle_Hit"), 1);

    Coin& coin_trap = Item<Coin>(2);
    // With both components on one object the collectable wins: the coins are paid out, no balls
    // are lost, and the hit count and the sound stay at the one from the free trap.
    coin_trap.Game_Object().Add_Component<HammerTrap>().LosingBall_Amount = 5;
    collector->On_Trigger_Enter(Volume(coin_trap));
    EXPECT_EQ(run.game->Current_Level_BlueBall, 5);
    EXPECT_EQ(run.game->Coins, 2);
    EXPECT_EQ(run.Played("Obstacle_Hit"), 1);
    EXPECT_EQ(run.character->Obstacle_Hit_Count, 1);
}

TEST_F(Item_Magnet_Test, Plain_Objects_Pass_And_An_Item_Is_Taken_Once_Per_Frame) {
    engine::Object& rock = run.world.Create_Object("Rock");
    rock.Add_Component<engine::Box_Collider>();
    collector->On_Trigger_Enter(*rock.Get_Component<engine::Collider>());
    puller->On_Trigger_Enter(*rock.Get_Component<engine::Collider>());
    EXPECT_EQ(run.character->Obstacle_Hit_Count, 0);
    EXPECT_EQ(Listed(), 0u);

    // Two volumes of one coin entering in the same step.
    Coin& coin = Item<Coin>(10);
    auto& second = coin.Game_Object().Add_Component<engine::Box_Collider>();
    collector->On_Trigger_Enter(Volume(coin));
    // No step has run since the first take, so the coin still exists and has to refuse by itself;
    // paying again would give 20.
    collector->On_Trigger_Enter(second);
    EXPECT_EQ(run.game->Coins, 10);
}

}  // namespace
