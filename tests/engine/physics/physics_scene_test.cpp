#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using physics_test::Event_Log;
using physics_test::Physics_Fixture;

using Physics_Scene = Physics_Fixture;

TEST_F(Physics_Scene, A_Scene_File_Sets_Layers_Bodies_And_Volumes) {
    ASSERT_TRUE(W.Load_Scene_Now("Physics").Ok);
    engine::Object* player = W.Find_Path(W.Main_Scene(), "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Get_Component<engine::Capsule_Collider>()->Direction, engine::Capsule_Direction::Z);
    EXPECT_EQ(Physics().Gravity(), engine::vec3(0.0f, -20.0f, 0.0f));
    EXPECT_FALSE(Physics().Layers_Meet(Physics().Layer_Index("Coin"), Physics().Layer_Index("Coin")));
    for (const char* name : {"Player", "Coin", "Twin"}) Listen(*W.Find_Path(W.Main_Scene(), name));

    Frames(1);
    EXPECT_EQ(Physics().Body_Count(), 1u);
    EXPECT_EQ(Physics().Collider_Count(), 3u);
    // The capsule lies along Z (standing up it would fall short) and reaches only the coin in
    // front of it; the twin coins overlap each other, but coins do not meet coins.
    Event_Log events = Take();
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (Event_Log{"Coin enter Player", "Player enter Coin"}));
}

TEST(Physics_Absent, A_World_Without_Physics_Keeps_Its_Volumes_Out_Quietly) {
    engine::World w(test::Test_Options());
    engine::Log_Capture log;
    engine::Object& o = w.Create_Object("Box");
    o.Add_Component<engine::Rigid_Body>().Add_Impulse(engine::vec3(1.0f));
    o.Add_Component<engine::Box_Collider>();
    test::Step_Frames(w, 3, 0.02f);
    w.Destroy(o);
    test::Step_Frames(w, 1, 0.02f);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
