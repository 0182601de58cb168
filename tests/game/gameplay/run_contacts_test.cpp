/*
 * Runs a short level with real physics contacts to check that the magnet, the touch zone and a
 * trap work together. The fixture hangs the two trigger volumes under the character and puts a
 * coin and then a trap ahead of it. The test steps the run to the final fight and compares coins,
 * balls, hit count and sounds with what one coin and one trap should leave.
 */
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/ball_trap.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/item_collector.h"
#include "game/gameplay/item_puller.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// The run with real trigger contacts: the character's touch zone and magnet (kinematic
// bodies under the runner, as the player prefab has them) meet a coin and a trap on the track.
struct Run_Contacts_Test : ::testing::Test {
    Run_Contacts_Test() {
        engine::World& w = run.world;
        w.Begin_Batch();
        // The zone hangs under the character and the magnet under the zone, so both volumes travel
        // with the runner.
        engine::Object& zone = w.Create_Object("Collector", &run.character->Game_Object());
        Kinematic_Volume(zone, 0.6f);
        collector = &zone.Add_Component<Item_Collector>();
        engine::Object& magnet_object = w.Create_Object("Magnet", &zone);
        Kinematic_Volume(magnet_object, 2.5f);
        magnet = &magnet_object.Add_Component<Item_Puller>();
        collector->Item_Puller = magnet;

        engine::Object& coin_object = w.Create_Object("Coin");
        // Set 1.5 to the side, beyond the zone's radius of 0.6 but within the magnet's 2.5, so the
        // magnet can reach it first.
        coin_object.Transform().Set_Position(vec3(1.5f, 0, 10));
        coin = &coin_object.Add_Component<Coin>();
        coin->CarryingBall_Amount = 5;
        auto& body = coin_object.Add_Component<engine::Rigid_Body>();
        body.Mass = 10.0f;
        body.Use_Gravity = false;
        body.Drag = 0.5f;  // Bullet damping: 1 or more stops the body every step
        coin_object.Add_Component<engine::Sphere_Collider>().Is_Trigger = true;

        engine::Object& trap_object = w.Create_Object("Trap");
        trap_object.Transform().Set_Position(vec3(0, 0, 20));
        BallTrap& trap = trap_object.Add_Component<BallTrap>();
        trap.LosingBall_Amount = 3;
        auto& volume = trap_object.Add_Component<engine::Sphere_Collider>();
        volume.Is_Trigger = true;
        volume.Radius = 1.0f;
        // The trap switches off the volumes in this list, so its own trigger has to be in it for
        // the cost to be charged once.
        trap._colliders = {&volume};
        w.End_Batch();
    }
    static void Kinematic_Volume(engine::Object& o, float radius) {
        auto& body = o.Add_Component<engine::Rigid_Body>();
        body.Is_Kinematic = true;
        body.Use_Gravity = false;
        auto& volume = o.Add_Component<engine::Sphere_Collider>();
        volume.Is_Trigger = true;
        volume.Radius = radius;
    }

    test::Run_World run;
    Item_Collector* collector = nullptr;
    Item_Puller* magnet = nullptr;
    Coin* coin = nullptr;
};

TEST_F(Run_Contacts_Test, The_Runner_Pulls_And_Takes_A_Coin_And_Pays_For_A_Trap_Once) {
    // The track needs its points before Play, which is when the runner binds to it.
    run.Straight_Track(30.0f);
    run.player->Walk_Speed = 10.0f;
    run.game->Earn_BlueBall(10);
    run.Play();
    bool pulled = false;
    for (int frame = 0; frame < 60 && !run.player->Is_Player_Reach_Final_Fight; ++frame) {
        // A frame of 0.06 s spans three physics steps of 0.02 s. Sixty of them give 3.6 s, enough
        // at speed 10 for the 30 units of track, and the cap ends the loop if the final fight is
        // never reached.
        run.Step(1, 0.02f * 3);
        // Looked at after every frame because the list is empty again once the coin is taken.
        if (!magnet->Pulled_Items.empty()) pulled = true;
    }
    EXPECT_TRUE(pulled) << "the coin came into the magnet before the touch zone";
    EXPECT_EQ(run.game->Coins, 5);
    EXPECT_EQ(run.world.Find_Root(run.world.Main_Scene(), "Coin"), nullptr);
    EXPECT_TRUE(magnet->Pulled_Items.empty());
    // The 10 balls earned before play, less the trap's 3.
    EXPECT_EQ(run.game->Current_Level_BlueBall, 7);
    EXPECT_EQ(run.character->Obstacle_Hit_Count, 1);
    EXPECT_EQ(run.Played("Obstacle_Hit"), 1);
}

}  // namespace
