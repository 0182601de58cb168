/*
 * Checks the transform hierarchy: world poses under parents, reparenting, Euler angles, looking at
 * a point, and the caching of world values. Rotations are compared by where they send the axes,
 * and vectors by distance, since exact float equality would be too strict. The cache tests rebuild
 * world values from the local poses by walking up the parents and compare them with what the
 * transform returns. Those checks are reads that can refresh a cache themselves, so the order of
 * edits and reads is part of what is tested.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "tests/test_support.h"

using engine::quat;
using engine::vec3;

namespace {

// Angle in degrees between two rotations, measured on where they send the axes.
float Degrees_Between(quat a, quat b) {
    // Takes the largest angle over the three axes. atan2 of cross and dot stays accurate for tiny
    // angles, where acos of a dot product near 1 loses precision. Comparing rotated axes also
    // makes q and -q equal, as they are the same rotation. The result can be less than the full
    // turn: 120 degrees about (1, 1, 1) moves each axis by 90.
    float worst = 0.0f;
    for (vec3 axis : {engine::Vec3_Right, engine::Vec3_Up, engine::Vec3_Forward}) {
        const vec3 u = a * axis, v = b * axis;
        worst = std::max(worst, glm::degrees(std::atan2(glm::length(glm::cross(u, v)), glm::dot(u, v))));
    }
    return worst;
}

void Expect_Near(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_LT(glm::length(a - b), eps)
        << "(" << a.x << " " << a.y << " " << a.z << ") vs (" << b.x << " " << b.y << " " << b.z << ")";
}

}  // namespace

TEST(Transform, WorldPoseUnderAScaledRotatedParentMatchesTheMatrices) {
    engine::World w(test::Test_Options());
    engine::Object& parent = w.Create_Object("Parent");
    engine::Object& child = w.Create_Object("Child", &parent);
    parent.Transform().Set_Local_Position({1, 2, 3});
    parent.Transform().Set_Local_Euler_Angles({0, 90, 0});
    parent.Transform().Set_Local_Scale({2, 1, 3});
    // This point scales to (2, 1, 3), turns to (3, 1, -2) and lands at (4, 3, 1) once the parent's
    // position is added.
    child.Transform().Set_Local_Position({1, 1, 1});
    child.Transform().Set_Local_Euler_Angles({30, 0, 0});

    // Parent turned 90 degrees about Y sends +X to -Z, +Z to +X; scale first.
    Expect_Near(child.Transform().Position(), vec3(1 + 3, 2 + 1, 3 - 2));
    Expect_Near(child.Transform().Position(),
                vec3(child.Transform().World_From_Local() * glm::vec4(0, 0, 0, 1)));
    EXPECT_LT(Degrees_Between(child.Transform().Rotation(), engine::Quat_From_Euler({30, 90, 0})), 1e-3f);
    Expect_Near(child.Transform().Lossy_Scale(), vec3(2, 1, 3));

    // Setting a world position lands there, and points round-trip through the inverse.
    child.Transform().Set_Position({-4, 0, 7});
    Expect_Near(child.Transform().Position(), vec3(-4, 0, 7));
    // Going out to world space and back exercises the inverse with rotation and uneven scale
    // together, where a wrong order of the two would show.
    Expect_Near(child.Transform().Inverse_Transform_Point(child.Transform().Transform_Point({0.5f, -2, 1})),
                vec3(0.5f, -2, 1));
}

TEST(Transform, SetParentKeepsTheWorldPoseOnlyWhenAsked) {
    engine::World w(test::Test_Options());
    engine::Object& a = w.Create_Object("A");
    engine::Object& b = w.Create_Object("B");
    engine::Object& o = w.Create_Object("O", &a);
    a.Transform().Set_Local_Position({5, 0, 0});
    a.Transform().Set_Local_Euler_Angles({0, 45, 0});
    a.Transform().Set_Local_Scale(vec3(2));
    b.Transform().Set_Local_Position({0, -3, 1});
    b.Transform().Set_Local_Euler_Angles({10, -60, 20});
    b.Transform().Set_Local_Scale(vec3(0.5f));
    o.Transform().Set_Local_Position({1, 2, 3});
    o.Transform().Set_Local_Euler_Angles({0, 0, 30});

    const vec3 pos = o.Transform().Position();
    const quat rot = o.Transform().Rotation();
    const vec3 scale = o.Transform().Lossy_Scale();
    // Keeps the world pose by default, so the local values have to change: a world scale of 2
    // under a parent scaled by 0.5 needs a local scale of 4. Both parents are scaled evenly, so
    // the pose can be kept without skew.
    o.Transform().Set_Parent(&b.Transform());
    Expect_Near(o.Transform().Position(), pos);
    EXPECT_LT(Degrees_Between(o.Transform().Rotation(), rot), 1e-2f);
    Expect_Near(o.Transform().Lossy_Scale(), scale);
    EXPECT_EQ(o.Transform().Parent(), &b.Transform());
    EXPECT_EQ(a.Transform().Child_Count(), 0);

    o.Transform().Set_Parent(nullptr);
    Expect_Near(o.Transform().Position(), pos);
    EXPECT_EQ(w.Find_Root(w.Main_Scene(), "O"), &o);
    // A new root goes to the end of the list: A is 0, B is 1, O is 2.
    EXPECT_EQ(o.Transform().Sibling_Index(), 2);

    // Without keeping the pose the local values stay and the world pose follows the parent.
    const vec3 local = o.Transform().Local_Position();
    o.Transform().Set_Parent(&a.Transform(), false);
    Expect_Near(o.Transform().Local_Position(), local);
    Expect_Near(o.Transform().Position(), a.Transform().Transform_Point(local));

    // A cycle is refused.
    a.Transform().Set_Parent(&o.Transform());
    // O is a child of A at this point, so A under O would close a loop. The refused call leaves A
    // a root.
    EXPECT_EQ(a.Transform().Parent(), nullptr);
}

TEST(Transform, ReparentingIntoAnotherSceneMovesTheSubtreeIntoThatScene) {
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Lifecycle").Ok);
    engine::Scene_Handle level;
    // A second copy of the scene that is already the main one, so both hold roots with the same
    // names and each lookup has to say which scene it means.
    w.Load_Scene_Additive("Lifecycle", &level);
    w.Step(1.0f / 60);
    engine::Object* anchor = w.Find_Root(w.Main_Scene(), "A");
    engine::Object* moved = w.Find_Root(level, "B");
    ASSERT_TRUE(anchor && moved);

    moved->Transform().Set_Parent(&anchor->Transform());
    EXPECT_EQ(moved->Scene(), w.Main_Scene());
    // Hidden sits below the object that was moved, so finding it here shows that descendants
    // change scene as well.
    engine::Object* hidden = w.Find_Path(w.Main_Scene(), "A/B/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Scene(), w.Main_Scene());

    // Unloading the scene it came from leaves it alone; as a root again it is in its new scene.
    w.Unload_Scene(level);
    w.Step(1.0f / 60);
    EXPECT_EQ(w.Find_Path(w.Main_Scene(), "A/B"), moved);
    moved->Transform().Set_Parent(nullptr);
    EXPECT_EQ(w.Root_Objects(w.Main_Scene()).back(), moved);
    // Being last in the list does not rule out an older entry, so this also checks that the root
    // is listed once.
    EXPECT_EQ(std::count(w.Root_Objects(w.Main_Scene()).begin(), w.Root_Objects(w.Main_Scene()).end(), moved),
              1);
}

TEST(Transform, EulerAnglesRoundTripEvenNearStraightUpOrDown) {
    // Applied Z, then X, then Y.
    EXPECT_LT(Degrees_Between(engine::Quat_From_Euler({10, 20, 30}),
                              glm::angleAxis(glm::radians(20.0f), engine::Vec3_Up) *
                                  glm::angleAxis(glm::radians(10.0f), engine::Vec3_Right) *
                                  glm::angleAxis(glm::radians(30.0f), engine::Vec3_Forward)),
              1e-4f);
    // Close to 90 degrees up or down, turns about Y and Z become nearly the same motion, and many
    // angle triples describe one rotation. The rotations are therefore compared for every x, and
    // the angles themselves only below 89 degrees.
    for (float x : {0.0f, 30.0f, -45.0f, 89.0f, 89.8f, 89.97f, 90.0f, -89.9f, -90.0f}) {
        for (vec3 e : {vec3(x, 40, 25), vec3(x, -170, 0), vec3(x, 0, -120)}) {
            const quat q = engine::Quat_From_Euler(e);
            const vec3 back = engine::Euler_From_Quat(q);
            EXPECT_LT(Degrees_Between(engine::Quat_From_Euler(back), q), 0.02f)
                << "angles (" << e.x << ", " << e.y << ", " << e.z << ") came back as (" << back.x << ", "
                << back.y << ", " << back.z << ")";
            if (std::abs(x) < 89.0f) Expect_Near(back, e, 1e-2f);
        }
    }
    // Local angles keep what was set; world angles are read from the rotation.
    engine::World w(test::Test_Options());
    engine::Object& o = w.Create_Object("O");
    o.Transform().Set_Local_Euler_Angles({0, 270, 0});
    Expect_Near(o.Transform().Local_Euler_Angles(), vec3(0, 270, 0));
    // 270 and -90 are the same turn. The local getter returns the number that was set, while the
    // world getter works it out from the rotation and gives -90.
    Expect_Near(o.Transform().Euler_Angles(), vec3(0, -90, 0), 1e-3f);
}

TEST(Transform, LookAtFacesTheTargetUnderARotatedParentAndIgnoresItsOwnPosition) {
    engine::World w(test::Test_Options());
    engine::Object& parent = w.Create_Object("Parent");
    engine::Object& eye = w.Create_Object("Eye", &parent);
    parent.Transform().Set_Local_Euler_Angles({0, 120, 15});
    parent.Transform().Set_Local_Position({2, 0, 0});
    eye.Transform().Set_Local_Position({0, 1, 0});

    const vec3 target(-3, 4, 10);
    eye.Transform().Look_At(target);
    // Uses the eye's world position. Its local (0, 1, 0) would give a wrong direction, since the
    // parent is both turned and moved.
    Expect_Near(eye.Transform().Forward(), glm::normalize(target - eye.Transform().Position()));
    // Right stays level when there is no roll. An upside-down eye would pass this too, so the sign
    // of Up is checked next.
    EXPECT_NEAR(glm::dot(eye.Transform().Right(), engine::Vec3_Up), 0.0f, 1e-5f);  // no roll
    EXPECT_GT(eye.Transform().Up().y, 0.0f);

    // Straight up: still a valid rotation.
    eye.Transform().Look_At(eye.Transform().Position() + vec3(0, 5, 0));
    // The direction is parallel to the up axis here, so their cross product is zero and cannot
    // supply a right vector. Only the direction is checked, as roll has no natural reference.
    Expect_Near(eye.Transform().Forward(), vec3(0, 1, 0));

    // A target on the object itself has no direction; the rotation stays as it was.
    const quat before = eye.Transform().Rotation();
    eye.Transform().Look_At(eye.Transform().Position());
    EXPECT_LT(Degrees_Between(eye.Transform().Rotation(), before), 1e-3f);
}

namespace {

// World values rebuilt from the local poses alone, which every cached read must agree with.
glm::mat4 Fresh_World(const engine::Transform& t) {
    // Starts at the transform and multiplies each parent on the left while walking up, giving root
    // x ... x parent x local. The rotation below uses the same order; the scale is a plain product
    // per axis.
    glm::mat4 m = t.Local_Matrix();
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent()) m = p->Local_Matrix() * m;
    return m;
}
quat Fresh_Rotation(const engine::Transform& t) {
    quat q = t.Local_Rotation();
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent()) q = p->Local_Rotation() * q;
    return q;
}
vec3 Fresh_Scale(const engine::Transform& t) {
    vec3 s = t.Local_Scale();
    for (const engine::Transform* p = t.Parent(); p; p = p->Parent()) s *= p->Local_Scale();
    return s;
}

// Compares the world reads of t with values rebuilt from local poses. The matrix and point
// tolerances grow with the largest matrix entry, at least 1, because float error grows with it: an
// entry of 50 allows 0.005 instead of 0.0001. The trace adds the object's name and the moment to
// failures raised inside.
void Expect_Fresh(const engine::Transform& t, const std::string& when) {
    SCOPED_TRACE(t.Owner().Name() + " " + when);
    const glm::mat4 fresh = Fresh_World(t);
    const glm::mat4 cached = t.World_From_Local();
    float worst = 0.0f, size = 1.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            worst = std::max(worst, std::abs(cached[c][r] - fresh[c][r]));
            size = std::max(size, std::abs(fresh[c][r]));
        }
    EXPECT_LT(worst, 1e-4f * size);
    Expect_Near(t.Position(), vec3(fresh[3]), 1e-4f * size);
    EXPECT_LT(Degrees_Between(t.Rotation(), Fresh_Rotation(t)), 1e-2f);
    Expect_Near(t.Lossy_Scale(), Fresh_Scale(t));
    // Takes a known local point out through the rebuilt matrix and back through the transform's
    // own inverse, so a stale inverse shows even when the forward matrix is right.
    Expect_Near(t.Inverse_Transform_Point(vec3(fresh * glm::vec4(0.5f, -1, 2, 1))), vec3(0.5f, -1, 2),
                1e-3f * size);
}

}  // namespace

// Each step reads some transforms first, so a cache that misses a change above it shows.
TEST(Transform, CachedWorldValuesFollowEveryChangeAboveThem) {
    engine::World w(test::Test_Options());
    engine::Transform& top = w.Create_Object("Top").Transform();
    engine::Transform& mid = w.Create_Object("Mid", &top.Owner()).Transform();
    engine::Transform& low = w.Create_Object("Low", &mid.Owner()).Transform();
    engine::Transform& other = w.Create_Object("Other").Transform();
    top.Set_Local_Euler_Angles({10, 30, 0});
    mid.Set_Local_Position({1, 2, 3});
    mid.Set_Local_Euler_Angles({0, 90, 20});
    mid.Set_Local_Scale({2, 1, 3});
    low.Set_Local_Position({0, 1, 0});
    other.Set_Local_Position({-4, 0, 2});
    other.Set_Local_Euler_Angles({0, -45, 0});

    // A grandchild read after its grandparent moves, also once the middle alone was read in between.
    Expect_Fresh(low, "first read");
    top.Set_Local_Position({5, 0, 0});
    Expect_Fresh(low, "after the grandparent moved");
    top.Set_Local_Euler_Angles({0, 60, 0});
    // Reads the middle and not the bottom. The middle is then up to date while the bottom is not,
    // and the next change at the top must still reach the bottom.
    Expect_Fresh(mid, "after the grandparent turned");
    top.Set_Local_Scale({1, 2, 1});
    Expect_Fresh(low, "after the grandparent scaled with the middle read in between");

    // A child placed in world space keeps its local pose when the parent then moves.
    low.Set_Position({3, -1, 4});
    Expect_Near(low.Position(), vec3(3, -1, 4));
    const vec3 local = low.Local_Position();
    mid.Set_Local_Rotation(engine::Quat_From_Euler({45, 0, 0}));
    Expect_Near(low.Local_Position(), local);
    Expect_Fresh(low, "after the parent turned under a world-placed child");

    // Placing it again after the parent moved uses the parent's new pose, not the old one.
    low.Set_Position({3, -1, 4});
    mid.Set_Local_Position({0, 0, -2});
    // The middle moved and was not read since, so converting this world position to a local one
    // has to refresh the parent first. With the old pose the object would land somewhere else.
    low.Set_Position({-2, 5, 1});
    Expect_Near(low.Position(), vec3(-2, 5, 1));
    low.Set_Rotation(engine::Quat_From_Euler({0, 15, 0}));
    mid.Set_Local_Scale({1, 1, 0.5f});
    low.Set_Rotation(engine::Quat_From_Euler({0, 25, 0}));
    EXPECT_LT(Degrees_Between(low.Rotation(), engine::Quat_From_Euler({0, 25, 0})), 1e-3f);

    // Reparented without keeping the pose, the subtree follows the new parent at once and after.
    Expect_Fresh(low, "before reparenting");
    Expect_Fresh(other, "before reparenting");
    // The chain is now other, mid, low. Low was not touched itself, yet its world values must
    // change with its parent's new place.
    mid.Set_Parent(&other, false);
    Expect_Fresh(low, "after its parent was reparented");
    other.Set_Local_Position({0, 7, 0});
    Expect_Fresh(low, "after the new grandparent moved");
    // Top no longer has mid or low below it, so this edit must leave low where it is.
    top.Set_Local_Position({-9, 0, 0});
    Expect_Fresh(low, "after the old grandparent moved");

    // Kept in place when reparented under a parent that is itself out of date.
    const vec3 before = low.Position();
    top.Set_Local_Euler_Angles({0, -30, 10});
    // Top was turned just above and not read since, so the local pose that keeps low in place must
    // be worked out from top's new rotation.
    low.Set_Parent(&top);
    Expect_Near(low.Position(), before);
    Expect_Fresh(low, "after reparenting with its pose kept");
    low.Set_Parent(nullptr);
    Expect_Near(low.Position(), before);
    Expect_Fresh(low, "as a root");
}

// A long mixed run of edits and reads on a small tree, every read checked against the poses.
TEST(Transform, CachedWorldValuesMatchTheLocalPosesThroughAnyMixOfEdits) {
    engine::World w(test::Test_Options());
    std::vector<engine::Transform*> ts;
    for (int i = 0; i < 6; ++i) {
        // Makes two chains of three: T0, T1, T2 and T3, T4, T5, with T0 and T3 as roots.
        engine::Object* parent = i == 0 || i == 3 ? nullptr : &ts[static_cast<size_t>(i - 1)]->Owner();
        ts.push_back(&w.Create_Object("T" + std::to_string(i), parent).Transform());
    }
    // The fixed seed repeats the same run on a given build, so the step number in a failure is
    // enough to get back to it.
    unsigned state = 12345u;
    const auto next = [&state](int n) {
        // Unsigned arithmetic wraps by definition, so overflow is harmless here. The low 8 bits
        // are dropped because they repeat with short periods in this kind of generator.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(n));
    };
    const auto in = [&next](float lo, float hi) {
        // next(1001) gives 0 to 1000, so both ends can come up; 500 between -3 and 3 gives 0.
        return lo + (hi - lo) * static_cast<float>(next(1001)) / 1000.0f;
    };
    const auto some_vec = [&in](float lo, float hi) { return vec3(in(lo, hi), in(lo, hi), in(lo, hi)); };
    for (int step = 0; step < 3000; ++step) {
        engine::Transform& t = *ts[static_cast<size_t>(next(6))];
        const std::string when = "at step " + std::to_string(step);
        // Seven of the ten values edit the tree and the other three read it, so edits often pile
        // up on stale caches before a check comes.
        switch (next(10)) {
            case 0:
                t.Set_Local_Position(some_vec(-3, 3));
                break;
            case 1:
                t.Set_Local_Euler_Angles(some_vec(-180, 180));
                break;
            case 2:
                t.Set_Local_Rotation(engine::Quat_From_Euler(some_vec(-180, 180)));
                break;
            case 3:
                // Stays well above zero, because a zero scale has no inverse and world positions
                // could not be converted back.
                t.Set_Local_Scale(some_vec(0.5f, 2));
                break;
            case 4: {
                const vec3 p = some_vec(-3, 3);
                t.Set_Position(p);
                // Setting a world value and reading it back tests the conversion through whatever
                // parents the object has by now.
                Expect_Near(t.Position(), p, 1e-3f);
                break;
            }
            case 5: {
                const quat q = engine::Quat_From_Euler(some_vec(-180, 180));
                t.Set_Rotation(q);
                EXPECT_LT(Degrees_Between(t.Rotation(), q), 1e-2f) << when;
                break;
            }
            case 6: {
                // A cycle is refused by Set_Parent itself.
                const int to = next(7);
                // 0 to 5 picks one of the transforms, possibly t itself or one below it, and 6
                // makes t a root. The second draw decides whether the world pose is kept.
                t.Set_Parent(to == 6 ? nullptr : ts[static_cast<size_t>(to)], next(2) == 0);
                break;
            }
            default:
                Expect_Fresh(t, when);
                break;
        }
        // Stops at the first failing step, since later steps would repeat the same error and bury
        // the one that matters.
        if (HasFailure()) break;
    }
}
