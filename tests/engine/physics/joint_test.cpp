/*
 * Hangs a dynamic box from a kinematic one by a joint and watches how far it drops. Hang builds
 * the pair and returns the joint before any frame has run, so a test can still change it; Frames
 * then steps the world. A small Drop together with Holding means the joint works, a large one
 * means the limb fell free.
 */
#include "engine/physics/joint.h"

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::vec3;

// A held box with a dynamic box hanging from its bottom edge by a joint.
struct Joints : physics_test::Physics_Fixture {
    engine::Rigid_Body* Holder = nullptr;
    engine::Rigid_Body* Limb = nullptr;

    template <class J>
    J& Hang() {
        Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
        engine::Object& top = Make("Top", vec3(0.0f, 10.0f, 0.0f));
        Holder = &top.Add_Component<engine::Rigid_Body>();
        Holder->Is_Kinematic = true;
        top.Add_Component<engine::Box_Collider>();
        engine::Object& limb = Make("Limb", vec3(0.0f, 9.0f, 0.0f));
        Limb = &limb.Add_Component<engine::Rigid_Body>();
        Limb->Interpolate = false;
        limb.Add_Component<engine::Box_Collider>();
        J& joint = limb.Add_Component<J>();
        joint.Connected_Body = Holder;
        // In the limb's own space: its centre is at y = 9, so the anchor lies at y = 9.5 in the
        // world.
        joint.Anchor = vec3(0.0f, 0.5f, 0.0f);  // where the two boxes meet
        joint.Axis = vec3(0.0f, 0.0f, 1.0f);
        return joint;
    }
    // How far the limb has sunk below the height of 9 that Hang gave it. Hang must have run first,
    // or Limb is null.
    float Drop() const { return 9.0f - Limb->Position().y; }
};

TEST_F(Joints, A_Hinge_Holds_The_Limb_At_Its_Anchor) {
    auto& hinge = Hang<engine::Hinge_Joint>();
    Frames(100);
    EXPECT_TRUE(hinge.Holding());
    EXPECT_LT(Drop(), 0.05f);
    // A push across the hinge's axis swings the limb about the anchor, at its distance.
    Limb->Add_Impulse(vec3(3.0f, 0.0f, 0.0f));
    Frames(10);
    EXPECT_GT(Limb->Position().x, 0.1f);
    // The limb's centre started 0.5 below the anchor at y = 9.5, and a swing must keep that
    // distance.
    EXPECT_NEAR(glm::length(Limb->Position() - vec3(0.0f, 9.5f, 0.0f)), 0.5f, 0.05f);
}

TEST_F(Joints, A_Character_Joint_Holds_The_Limb_And_Lets_Go_When_A_Body_Goes) {
    auto& joint = Hang<engine::Character_Joint>();
    Frames(100);
    EXPECT_TRUE(joint.Holding());
    EXPECT_LT(Drop(), 0.05f);

    W.Destroy(Holder->Game_Object());
    // 30 frames are 0.6 s, in which free fall at 10 covers about 1.8, well over the 1.0 asked for
    // below.
    Frames(30);
    EXPECT_FALSE(joint.Holding());
    EXPECT_GT(Drop(), 1.0f) << "falls once the body it hung from is gone";
}

TEST_F(Joints, A_Body_Switched_Kinematic_And_Back_Is_Held_Again) {
    // A ragdoll posed by its animation, then let go.
    auto& joint = Hang<engine::Character_Joint>();
    // One frame as a dynamic body first, so the switch happens to a limb already in the
    // simulation.
    Frames(1);
    Limb->Set_Kinematic(true);
    Frames(5);
    Limb->Set_Kinematic(false);
    Frames(50);
    EXPECT_TRUE(joint.Holding());
    EXPECT_LT(Drop(), 0.05f);
}

TEST_F(Joints, Without_A_Joint_The_Limb_Falls) {
    auto& joint = Hang<engine::Hinge_Joint>();
    joint.Set_Enabled(false);
    Frames(30);
    EXPECT_FALSE(joint.Holding());
    EXPECT_GT(Drop(), 1.0f);
}

}  // namespace
