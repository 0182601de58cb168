/*
 * Runs bodies through headless frames of one 0.02 s step each and compares the resulting poses and
 * velocities with values worked out by hand. Most tests build bodies through the fixture's
 * helpers, step once so the new bodies join the physics world, change something, then step again
 * and read the body's own pose, its object's transform, or both. Those two agree after a step only
 * when interpolation is off or the body is kinematic. The last three tests use no bodies: they
 * count the steps the clock hands out for long, short and extreme frames.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::vec3;
using physics_test::Event_Log;
using physics_test::Physics_Fixture;

struct Rigid_Bodies : Physics_Fixture {
    // A dynamic box that draws its true pose after every step.
    engine::Rigid_Body& Box(const std::string& name, vec3 at, bool interpolate = false) {
        engine::Object& o = Make(name, at);
        auto& b = o.Add_Component<engine::Rigid_Body>();
        // Off by default here, so that the transform holds the newest step's pose. When on, it
        // holds a pose between the last two steps and may lag by up to one step.
        b.Interpolate = interpolate;
        o.Add_Component<engine::Box_Collider>();
        return b;
    }
    void Ground() {
        // The centre at -0.5 and a height of 1 put the top face at y = 0, so a box resting on it
        // has its centre at 0.5.
        engine::Object& g = Make("Ground", vec3(0.0f, -0.5f, 0.0f));
        g.Add_Component<engine::Box_Collider>().Size = vec3(50.0f, 1.0f, 50.0f);
    }
};

TEST_F(Rigid_Bodies, A_Dynamic_Body_Falls_And_Writes_Its_Pose_Back) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Rigid_Body& box = Box("Box", vec3(0.0f, 10.0f, 0.0f));
    // The exact fall is 10 * 1² / 2 = 5, ending at y = 5. Bullet updates velocity before position,
    // so 50 steps fall 0.02 * 0.2 * (1 + ... + 50) = 5.1 and end near 4.9. The tolerance of 0.15
    // covers that difference.
    Frames(50);  // one second
    EXPECT_NEAR(box.Transform().Position().y, 5.0f, 0.15f);
    EXPECT_EQ(box.Transform().Position(), box.Position());
    EXPECT_NEAR(box.Velocity().y, -10.0f, 0.01f);
}

TEST_F(Rigid_Bodies, A_Box_Comes_To_Rest_On_The_Ground_And_Sleeps) {
    Ground();
    engine::Rigid_Body& box = Box("Box", vec3(0.0f, 2.0f, 0.0f));
    // Five seconds: time to land, settle and then stay still long enough to fall asleep.
    Frames(250);
    EXPECT_NEAR(box.Transform().Position().y, 0.5f, 0.05f);
    EXPECT_TRUE(box.Is_Sleeping());
    box.Add_Impulse(vec3(0.0f, 5.0f, 0.0f));
    EXPECT_FALSE(box.Is_Sleeping()) << "a push wakes it";
    Frames(5);
    EXPECT_GT(box.Transform().Position().y, 0.6f);
}

TEST_F(Rigid_Bodies, A_Sleeping_Body_Falls_When_What_It_Rests_On_Goes) {
    Ground();
    engine::Rigid_Body& box = Box("Box", vec3(0.0f, 2.0f, 0.0f));
    Frames(250);
    ASSERT_TRUE(box.Is_Sleeping());
    // Only the collider is switched off and nothing touches the box itself. A sleeping body is not
    // moved by gravity, so it falls only if losing its support wakes it.
    W.Find_Path(W.Main_Scene(), "Ground")->Get_Component<engine::Collider>()->Set_Enabled(false);
    Frames(10);
    EXPECT_LT(box.Position().y, 0.3f);
}

// A collectable: nothing moves it until the magnet pulls, so it must not pay for being awake.
TEST_F(Rigid_Bodies, A_Weightless_Body_Of_Triggers_At_Rest_Joins_Asleep_And_Wakes_When_Pushed) {
    // The return type is spelled out because a deduced one would drop the reference and return a
    // copy of the component.
    const auto item = [&](const std::string& name, vec3 at, bool gravity) -> engine::Rigid_Body& {
        engine::Object& o = Make(name, at);
        auto& b = o.Add_Component<engine::Rigid_Body>();
        b.Use_Gravity = gravity;
        o.Add_Component<engine::Sphere_Collider>().Is_Trigger = true;
        return b;
    };
    engine::Rigid_Body& still = item("Still", vec3(0.0f), false);
    engine::Rigid_Body& falling = item("Falling", vec3(5.0f, 0.0f, 0.0f), true);
    engine::Rigid_Body& thrown = item("Thrown", vec3(10.0f, 0.0f, 0.0f), false);
    // Set before the body has ever been stepped: the velocity must survive joining the world and
    // also keep the body from joining asleep.
    thrown.Set_Velocity(vec3(1.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(still.Is_Sleeping());
    EXPECT_FALSE(falling.Is_Sleeping()) << "gravity moves it";
    EXPECT_FALSE(thrown.Is_Sleeping()) << "it was given a velocity before its first step";
    EXPECT_GT(thrown.Position().x, 10.0f);

    still.Add_Impulse(vec3(0.0f, 0.0f, 2.0f));
    Frames(5);
    EXPECT_FALSE(still.Is_Sleeping());
    // With no gravity and a mass of 1, the impulse of 2 gives 2 units per second, so 5 steps of
    // 0.02 s move it 0.2.
    EXPECT_NEAR(still.Position().z, 2.0f * 5 * Step, 1e-4f);
}

struct Impulse_Case {
    float Mass;
    vec3 Impulse;
};

// TEST_P needs one class that is both the fixture and the source of the parameter, hence the two
// bases.
class Rigid_Body_Impulses : public Rigid_Bodies, public ::testing::WithParamInterface<Impulse_Case> {};

TEST_P(Rigid_Body_Impulses, Change_Velocity_By_Impulse_Over_Mass_Even_When_Asleep) {
    engine::Rigid_Body& box = Box("Box", vec3(0.0f));
    // Without gravity the impulse is the only thing that changes the velocity, so it can be
    // compared exactly before and after a step.
    box.Use_Gravity = false;
    box.Mass = GetParam().Mass;
    Frames(1);
    // Put to sleep by hand after the joining frame, so the impulse below meets a body that is
    // certainly asleep.
    box.Sleep();
    ASSERT_TRUE(box.Is_Sleeping());
    box.Add_Impulse(GetParam().Impulse);
    // For mass 2 and impulse (0, 4, -2) this is (0, 2, -1). It must show at once, before any step,
    // and one step later the box must be at (0, 0.04, -0.02).
    const vec3 expected = GetParam().Impulse / GetParam().Mass;
    EXPECT_NEAR(glm::length(box.Velocity() - expected), 0.0f, 1e-4f);
    Frames(1);
    EXPECT_NEAR(glm::length(box.Velocity() - expected), 0.0f, 1e-4f) << "awake and moving";
    EXPECT_NEAR(glm::length(box.Position() - expected * Step), 0.0f, 1e-4f);
}

// Masses at, above and below 1. With mass 1 alone, multiplying by the mass would pass as well as
// dividing by it; with 0.25, an impulse of 1 must give a speed of 4.
INSTANTIATE_TEST_SUITE_P(Masses, Rigid_Body_Impulses,
                         ::testing::Values(Impulse_Case{1.0f, vec3(3.0f, 0.0f, 0.0f)},
                                           Impulse_Case{2.0f, vec3(0.0f, 4.0f, -2.0f)},
                                           Impulse_Case{0.25f, vec3(0.0f, 0.0f, 1.0f)}));

// A drag of 1 or more must slow a body, not stop it dead in one step (Bullet's own damping would).
TEST_F(Rigid_Bodies, Drag_Decays_Velocity_Exponentially_Per_Second) {
    for (float drag : {0.5f, 1.5f, 4.0f}) {
        engine::Rigid_Body& box = Box("Box", vec3(0.0f));
        box.Use_Gravity = false;
        box.Drag = drag;
        Frames(1);
        // Set after the joining frame, so exactly 50 steps of drag act on it. From 10 it must end
        // near 6.07, 2.23 and 0.18 for the three drags.
        box.Set_Velocity(vec3(10.0f, 0.0f, 0.0f));
        Frames(50);  // one second
        EXPECT_NEAR(box.Velocity().x, 10.0f * std::exp(-drag), 0.05f) << "drag " << drag;
        // The next round puts its box at the same spot, so this one has to leave the world or the
        // two would collide.
        box.Game_Object().Set_Active(false);
    }
}

TEST_F(Rigid_Bodies, An_Impulse_Off_The_Centre_Also_Turns_The_Body) {
    engine::Rigid_Body& box = Box("Box", vec3(0.0f));
    box.Use_Gravity = false;
    Frames(1);
    // The turning push is offset times impulse as a cross product: (0.5, 0, 0) x (0, 0, 1) = (0,
    // -0.5, 0), hence a negative spin about y. The centre still gains the full impulse.
    box.Add_Impulse_At(vec3(0.0f, 0.0f, 1.0f), vec3(0.5f, 0.0f, 0.0f));
    EXPECT_NEAR(box.Velocity().z, 1.0f, 1e-4f);
    EXPECT_LT(box.Angular_Velocity().y, -0.1f) << "a push on the right side forward turns it left";
}

TEST_F(Rigid_Bodies, A_Kinematic_Body_Follows_Its_Transform_And_Pushes_A_Dynamic_One) {
    Physics().Set_Gravity(vec3(0.0f));
    engine::Rigid_Body& pusher = Box("Pusher", vec3(-3.0f, 0.0f, 0.0f));
    pusher.Is_Kinematic = true;
    engine::Rigid_Body& box = Box("Box", vec3(0.0f));
    Frames(1);
    for (int i = 0; i < 40; ++i) {
        // Moves 0.1 per step, from -3 to 0.9. The boxes meet when the pusher reaches about -1, so
        // the box is driven well past the 0.5 checked at the end.
        pusher.Transform().Set_Position(vec3(-3.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f));
        Frames(1);
        EXPECT_EQ(pusher.Position(), pusher.Transform().Position());
    }
    EXPECT_GT(box.Transform().Position().x, 0.5f);
}

// The step passes only the bodies in the world: ones that join in the slots of bodies gone,
// before and after the ones still there, must all be stepped, and the gone ones no longer.
TEST_F(Rigid_Bodies, Bodies_Joining_Where_Others_Left_Are_All_Stepped) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Rigid_Body& a = Box("A", vec3(0.0f, 10.0f, 0.0f));
    engine::Rigid_Body& b = Box("B", vec3(3.0f, 10.0f, 0.0f));
    engine::Rigid_Body& c = Box("C", vec3(6.0f, 10.0f, 0.0f));
    Frames(1);
    // Two ways of leaving the world, by destruction and by being disabled, while C stays. D, E and
    // F then join around it.
    W.Destroy(a.Game_Object());
    b.Set_Enabled(false);
    Frames(1);
    engine::Rigid_Body& d = Box("D", vec3(9.0f, 10.0f, 0.0f));
    engine::Rigid_Body& e = Box("E", vec3(12.0f, 10.0f, 0.0f), true);
    engine::Rigid_Body& f = Box("F", vec3(15.0f, 10.0f, 0.0f));
    f.Is_Kinematic = true;
    // B fell for one step before it was disabled, so its height is read here instead of being
    // taken as 10.
    const float b_held = b.Transform().Position().y;
    Frames(25);
    f.Transform().Set_Position(vec3(15.0f, 20.0f, 0.0f));
    Frames(25);
    EXPECT_EQ(b.Transform().Position().y, b_held) << "a body out of the world stays";
    EXPECT_LT(c.Transform().Position().y, 5.0f);
    EXPECT_NEAR(d.Transform().Position().y, 5.0f, 0.15f);
    // E is interpolated, so it may be drawn anywhere between step 49 (about 5.1) and step 50
    // (about 4.9). The tolerance takes both.
    EXPECT_NEAR(e.Transform().Position().y, 5.0f, 0.15f);
    EXPECT_EQ(f.Position(), vec3(15.0f, 20.0f, 0.0f));
    b.Set_Enabled(true);
    // Falling from rest for 25 steps covers 0.004 * (1 + ... + 25) = 1.3, which is enough for the
    // drop of 1 checked below.
    Frames(25);
    EXPECT_LT(b.Transform().Position().y, b_held - 1.0f) << "back in the world, it falls again";
}

// A kinematic body that held still keeps its pose from before; moving it, or only an object
// above it, must still reach Bullet.
TEST_F(Rigid_Bodies, A_Kinematic_Body_Still_For_A_While_Follows_Its_Parent_And_Its_Own_Moves) {
    Physics().Set_Gravity(vec3(0.0f));
    engine::Object& rig = Make("Rig", vec3(0.0f));
    engine::Object& bone = Make("Bone", vec3(0.0f, 1.0f, 0.0f), &rig);
    auto& body = bone.Add_Component<engine::Rigid_Body>();
    body.Is_Kinematic = true;
    bone.Add_Component<engine::Box_Collider>();
    // Several frames without a move, so that the body counts as still before its parent moves.
    Frames(3);
    EXPECT_EQ(body.Position(), vec3(0.0f, 1.0f, 0.0f));
    rig.Transform().Set_Position(vec3(5.0f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(body.Position(), vec3(5.0f, 1.0f, 0.0f)) << "the parent moved";
    Frames(2);
    bone.Transform().Set_Local_Position(vec3(0.0f, 2.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(body.Position(), vec3(5.0f, 2.0f, 0.0f)) << "the bone moved";
    (void)bone.Transform().Position();  // read between the move and the step
    // A quarter turn about z takes the bone's local (0, 2) to (-2, 0), and the rig's x of 5 makes
    // that (3, 0). Reading the bone's position before and after the turn must not use up the
    // change before the step sees it.
    rig.Transform().Set_Rotation(engine::quat(glm::radians(vec3(0.0f, 0.0f, 90.0f))));
    (void)bone.Transform().Position();
    Frames(1);
    EXPECT_NEAR(body.Position().x, 3.0f, 1e-5f) << "the parent turned";
    EXPECT_NEAR(body.Position().y, 0.0f, 1e-5f);
}

TEST_F(Rigid_Bodies, Switching_To_Kinematic_And_Back_Starts_From_Rest) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Rigid_Body& box = Box("Box", vec3(0.0f, 10.0f, 0.0f));
    Frames(20);
    // By now the box falls at 20 * 0.2 = 4 units per second, a speed that must be gone when it
    // becomes dynamic again.
    box.Set_Kinematic(true);
    const float held = box.Transform().Position().y;
    Frames(20);
    EXPECT_EQ(box.Transform().Position().y, held);
    box.Set_Kinematic(false);
    EXPECT_EQ(box.Velocity(), vec3(0.0f));
    Frames(1);
    // One step of gravity from rest: -10 * 0.02 = -0.2. Had the old speed been kept, this would be
    // about -4.2.
    EXPECT_NEAR(box.Velocity().y, -0.2f, 1e-4f);
}

TEST_F(Rigid_Bodies, Game_Code_Moving_A_Dynamic_Body_Teleports_It) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    // Interpolated, so the transform differs from the body's pose even when nobody moves it. The
    // move below must still be recognised as one made by game code.
    engine::Rigid_Body& box = Box("Box", vec3(0.0f, 10.0f, 0.0f), true);
    Frames(10);
    box.Transform().Set_Position(vec3(7.0f, 50.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(box.Position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(box.Position().y, 50.0f, 0.1f);
    // Ten steps gave -2 and the step after the move adds -0.2, so a reset velocity would fail
    // here.
    EXPECT_LT(box.Velocity().y, -2.0f) << "the velocity is kept";
}

TEST_F(Rigid_Bodies, A_Falling_Body_Is_Drawn_Between_Its_Last_Two_Steps) {
    Physics().Set_Gravity(vec3(0.0f, -10.0f, 0.0f));
    engine::Rigid_Body& box = Box("Box", vec3(0.0f), true);
    Frames(1);
    const float before = box.Position().y;
    W.Step(0.03f);  // one step and half a step left over
    const float after = box.Position().y;
    ASSERT_LT(after, before);
    // The leftover 0.01 s is half a step, so the drawn height lies halfway between the last two
    // steps. Another 0.005 s makes it 0.015 / 0.02 = 0.75 of the way, with no new step run.
    EXPECT_NEAR(box.Transform().Position().y, 0.5f * (before + after), 1e-5f);
    W.Step(0.005f);  // no step: the drawing moves on towards the last one
    EXPECT_EQ(box.Position().y, after);
    EXPECT_NEAR(box.Transform().Position().y, before + 0.75f * (after - before), 1e-5f);
}

TEST_F(Rigid_Bodies, A_Body_Of_Child_Volumes_Is_One_Compound) {
    Ground();
    engine::Object& cart = Make("Cart", vec3(0.0f, 3.0f, 0.0f));
    cart.Add_Component<engine::Rigid_Body>().Interpolate = false;
    for (float x : {-2.0f, 2.0f}) {
        // The wheels have no body of their own, so their spheres join the cart's. Each has its own
        // recorder, which shows which wheel an event went to.
        engine::Object& wheel = Make(x < 0 ? "Left" : "Right", vec3(x, 3.0f, 0.0f), &cart);
        Listen(wheel);
        wheel.Add_Component<engine::Sphere_Collider>();
    }
    // It sits where the right wheel comes to rest and 4 units from the left one, so a report from
    // Left would mean events go to the whole body.
    Zone("Puddle", vec3(2.0f, 0.5f, 0.0f), 0.3f);
    Frames(200);
    // Resting on both wheels, level, over the puddle with its right wheel only.
    EXPECT_NEAR(cart.Transform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(cart.Transform().Position().x, 0.0f, 0.05f);
    EXPECT_EQ(Physics().Body_Count(), 1u);
    EXPECT_EQ(Take(), (Event_Log{"Right enter Puddle", "Puddle enter Right"})) << "the older volume first";
}

TEST(Physics_Steps, A_Hitch_Runs_At_Most_The_Cap_And_Drops_The_Rest) {
    test::Headless_World w(test::Test_Options());
    w.Time().Maximum_Physics_Steps = 8;
    w.Step(1.0f);  // capped to a third of a second: 16 steps' worth
    // Both limits apply: the time cap leaves 16 steps and the count cap cuts them to 8. The other
    // 8 are dropped, so the next ordinary frame adds just one.
    EXPECT_EQ(w.Time().Physics_Step_Count, 8);
    EXPECT_LT(w.Time().Physics_Accumulator, w.Time().Fixed_Delta_Time);
    EXPECT_FLOAT_EQ(w.Time().Real_Delta_Time, 1.0f);
    w.Step(0.02f);
    EXPECT_EQ(w.Time().Physics_Step_Count, 9) << "no debt carried into the next frame";
}

TEST(Physics_Steps, A_Shortened_Step_Is_Capped_In_Time_Not_In_Count) {
    // Slow motion leaves a 0.001 s step behind: ordinary frames must still run in full.
    test::Headless_World w(test::Test_Options());
    w.Time().Fixed_Delta_Time = 0.001f;
    w.Step(1.0f / 60.0f);
    EXPECT_NEAR(static_cast<double>(w.Time().Physics_Step_Count), 16.7, 1.0);
    const long long before = w.Time().Physics_Step_Count;
    w.Step(1.0f);  // a hitch: 0.16 s of game time at most
    EXPECT_NEAR(static_cast<double>(w.Time().Physics_Step_Count - before), 160.0, 1.0);
    w.Time().Fixed_Delta_Time = 0.5f;  // longer than the whole budget: one step still runs
    w.Step(0.5f);
    // The count from before the hitch is still the base: 160 steps from the hitch plus the single
    // long one.
    EXPECT_NEAR(static_cast<double>(w.Time().Physics_Step_Count - before), 161.0, 1.0);
}

TEST(Physics_Steps, A_Step_Set_Absurdly_Short_Or_Many_Is_Bounded_In_Count) {
    struct Case {
        const char* what;
        float time_scale, step, frame;
        // The limit for one frame; the check multiplies it by the ten frames run.
        long long most_steps;
    };
    const Case cases[] = {
        // A 1e-12 slow motion's 2e-14 s step: raised to the shortest step, so barely any run.
        {"1e-12 slow motion", 1e-12f, 1e-12f * engine::Clock::Default_Fixed_Delta_Time, 1.0f / 60.0f, 1},
        // The shortest step in a hitch: 0.16 s of budget would be 1,600 steps.
        {"hitch at the shortest step", 1.0f, engine::Clock::Minimum_Fixed_Delta_Time, 1.0f,
         engine::Clock::Maximum_Physics_Step_Count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Headless_World w(test::Test_Options());
        w.Time().Time_Scale = c.time_scale;
        w.Time().Fixed_Delta_Time = c.step;
        for (int i = 0; i < 10; ++i) w.Step(c.frame);
        EXPECT_LE(w.Time().Physics_Step_Count, 10 * c.most_steps);
        // The clock must raise the field itself, so code that reads the step length sees the value
        // really used.
        EXPECT_GE(w.Time().Fixed_Delta_Time, engine::Clock::Minimum_Fixed_Delta_Time);
        EXPECT_GE(w.Time().Physics_Accumulator, 0.0);
        EXPECT_TRUE(std::isfinite(w.Time().Physics_Accumulator));
    }
}

}  // namespace
