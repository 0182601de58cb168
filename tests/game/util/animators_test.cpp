/*
 * Tests motion components that swing or spin an object over game time, and helper functions for
 * tag search and rotation. For the shakers the expected value is worked out from the world's
 * clock, as the base plus the amount times the sine of eight times the time, and the base is
 * whatever the object had when play began. Setting the time scale to zero must stop all motion.
 * The helpers are plain calls checked on small hand-made inputs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/util/object_rotator.h"
#include "game/util/object_shakers.h"
#include "game/util/quorv_utils.h"
#include "tests/test_support.h"

TEST(Shakers, SwingAroundTheBaseTheyHadWhenPlayBeganAndFreezeWithTime) {
    engine::World w(test::Test_Options());
    engine::Object& o = w.Create_Object("O");
    auto& shaker = o.Add_Component<Object_Position_Shaker>();
    shaker.Animate_Amount = {1.0f, 0.0f, 2.0f};
    o.Transform().Set_Local_Position({5, 0, 0});  // moved before the first frame: the swing centres here
    engine::Object& still = w.Create_Object("Still");
    auto& zero = still.Add_Component<Object_Scale_Shaker>();
    // With no amount the shaker must hold the scale at its base of exactly 2, which is why it is
    // compared without a tolerance.
    zero.Animate_Amount = engine::vec3(0.0f);
    still.Transform().Set_Local_Scale({2, 2, 2});

    w.Step(1.0f / 60);  // play begins: the base is taken
    float lo = 1e9f, hi = -1e9f;
    // 120 frames are two seconds. One swing takes 2 * pi / 8, about 0.79 s, so both ends of the
    // range, 4 and 6, are passed more than once.
    for (int i = 0; i < 120; ++i) {
        o.Transform().Set_Local_Position({100, 100, 100});  // other code's moves are overwritten
        w.Step(1.0f / 60);
        const engine::vec3 p = o.Transform().Local_Position();
        // Read after the step, so it uses the same clock value the shaker used in that frame.
        const float s = std::sin(static_cast<float>(w.Time().Time) * 8.0f);
        EXPECT_NEAR(p.x, 5.0f + s, 1e-4f);
        EXPECT_NEAR(p.z, 2.0f * s, 1e-4f);
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        EXPECT_EQ(still.Transform().Local_Scale(), engine::vec3(2.0f));
    }
    EXPECT_NEAR(lo, 4.0f, 0.05f);
    EXPECT_NEAR(hi, 6.0f, 0.05f);

    w.Time().Time_Scale = 0.0f;
    const engine::vec3 frozen = o.Transform().Local_Position();
    test::Step_Frames(w, 10);
    EXPECT_EQ(o.Transform().Local_Position(), frozen);
}

TEST(Shakers, RotationSwingsEulerAnglesAndTheRotatorSpinsOnScaledTime) {
    engine::World w(test::Test_Options());
    engine::Object& o = w.Create_Object("O");
    o.Transform().Set_Local_Euler_Angles({0, 30, 0});
    o.Add_Component<Object_Rotate_Shaker>().Animate_Amount = {0, 10, 0};
    engine::Object& r = w.Create_Object("R");
    r.Add_Component<Object_Rotator>().Rotation = {0, 90, 0};
    w.Step(0.1f);
    // After one step of 0.1 s the sine's argument is 0.1 * 8 = 0.8, which puts the angle near 37.2
    // degrees.
    EXPECT_NEAR(o.Transform().Local_Euler_Angles().y, 30.0f + 10.0f * std::sin(0.8f), 1e-3f);
    // With the step above this makes ten steps of 0.1 s, so 90 degrees per second gives 90
    // degrees.
    test::Step_Frames(w, 9, 0.1f);
    EXPECT_NEAR(r.Transform().Local_Euler_Angles().y, 90.0f, 1e-3f);
    w.Time().Time_Scale = 0.0f;
    test::Step_Frames(w, 5, 0.1f);
    EXPECT_NEAR(r.Transform().Local_Euler_Angles().y, 90.0f, 1e-3f);
    w.Time().Time_Scale = 1.0f;
    // Three more seconds add 270 degrees to the 90 already reached. The angle is expected as 360,
    // so it is not wrapped back to 0.
    test::Step_Frames(w, 30, 0.1f);  // keeps turning past 180 degrees
    EXPECT_NEAR(r.Transform().Local_Euler_Angles().y, 360.0f, 1e-2f);
}

TEST(Quorv_Utils, TagSearchIsDepthFirstPreOrderBelowTheParent) {
    engine::World w(test::Test_Options());
    engine::Object& root = w.Create_Object("Root");
    root.Set_Tag("Ball");
    // The parent carries the tag itself but is left out of its own search.
    EXPECT_TRUE(Quorv_Utils::FindObjectsWithTag(root, "Ball").empty());
    engine::Object& a = w.Create_Object("A", &root);
    engine::Object& a1 = w.Create_Object("A1", &a);
    engine::Object& b = w.Create_Object("B", &root);
    engine::Object& b1 = w.Create_Object("B1", &b);
    a.Set_Tag("Ball");
    a1.Set_Tag("Ball");
    b1.Set_Tag("Ball");  // its parent is untagged
    b.Set_Tag("ball");   // case matters
    // A comes before its child A1, and B1 is found although B does not match, so the search goes
    // on below objects it does not list.
    EXPECT_EQ(Quorv_Utils::FindObjectsWithTag(root, "Ball"), (std::vector<engine::Object*>{&a, &a1, &b1}));
}

TEST(Quorv_Utils, RotationsAreCounterClockwiseInDegrees) {
    const engine::vec2 r = Quorv_Utils::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    const engine::vec2 h = Quorv_Utils::Rotate({0, 2}, 180);
    EXPECT_NEAR(h.x, 0.0f, 1e-5f);
    EXPECT_NEAR(h.y, -2.0f, 1e-5f);
    // A negative angle turns clockwise, from (1, 0) to (0, -1). The z value is passed through
    // untouched, so it is compared exactly.
    const engine::vec3 z = Quorv_Utils::Rotate_Z({1, 0, 7}, -90);
    EXPECT_NEAR(z.x, 0.0f, 1e-6f);
    EXPECT_NEAR(z.y, -1.0f, 1e-6f);
    EXPECT_EQ(z.z, 7.0f);
}
