#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/item_puller.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

// The magnet's pull on listed bodies, one physics step (0.02 s) per frame of 0.02 s.
struct Item_Pull_Test : ::testing::Test {
    Item_Pull_Test() { magnet.Transform().Set_Position(vec3(0, 1, 0)); }

    // A free body of mass 10 with a solid volume, listed as the magnet's trigger would list it.
    engine::Rigid_Body& Item(vec3 at) {
        run.world.Begin_Batch();  // the body joins the physics with its mass
        BlueBall& ball = run.Add<BlueBall>("Item");
        ball.Transform().Set_Position(at);
        ball.Game_Object().Add_Component<engine::Sphere_Collider>().Radius = 0.2f;
        engine::Rigid_Body& body = ball.Game_Object().Add_Component<engine::Rigid_Body>();
        body.Mass = 10.0f;
        body.Use_Gravity = false;
        run.world.End_Batch();
        magnet.Add_Object_To_List(*ball.Game_Object().Get_Component<engine::Collider>());
        return body;
    }
    void Physics_Step() { run.Step(1, 0.02f); }

    test::Run_World run;
    Item_Puller& magnet = run.Add<Item_Puller>("Magnet");
};

TEST_F(Item_Pull_Test, Each_Step_Adds_100_Over_The_Mass_Towards_The_Magnet) {
    engine::Rigid_Body& body = Item(vec3(3, 1, 4));
    Physics_Step();
    const vec3 v = body.Velocity();
    EXPECT_NEAR(glm::length(v), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(vec3(-3, 0, -4))), 0.9999f);
}

TEST_F(Item_Pull_Test, An_Item_At_The_Magnet_Gets_No_Pull) {
    engine::Rigid_Body& body = Item(vec3(0, 1, 0));
    Physics_Step();
    EXPECT_EQ(body.Velocity(), vec3(0.0f));
}

// A destroyed entry stops the walk at its place: the items after it wait for the next take's
// clean-up.
TEST_F(Item_Pull_Test, A_Destroyed_First_Entry_Holds_Up_The_Rest_Until_The_Next_Take) {
    engine::Rigid_Body& first = Item(vec3(5, 1, 0));
    engine::Rigid_Body& second = Item(vec3(-5, 1, 0));
    engine::Rigid_Body& taken = Item(vec3(0, 1, 5));
    run.world.Destroy(first.Game_Object());
    run.Step(1, 0.001f);  // no physics step; the body goes at the frame's end
    ASSERT_FALSE(magnet.Pulled_Items[0]);
    for (int i = 0; i < 3; ++i) Physics_Step();
    EXPECT_EQ(second.Velocity(), vec3(0.0f));
    EXPECT_EQ(taken.Velocity(), vec3(0.0f));

    Collectable& item = *taken.Game_Object().Get_Component<Collectable>();
    item.Collected();
    magnet.Item_Collected(item);
    ASSERT_EQ(magnet.Pulled_Items.size(), 1u);
    Physics_Step();
    EXPECT_NEAR(second.Velocity().x, 10.0f, 1e-3f);
}

}  // namespace
