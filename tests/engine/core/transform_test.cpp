#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "tests/test_support.h"

using engine::quat;
using engine::vec3;

namespace {

// Angle in degrees between two rotations, measured on where they send the axes.
float Degrees_Between(quat a, quat b) {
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
    o.Transform().Set_Parent(&b.Transform());
    Expect_Near(o.Transform().Position(), pos);
    EXPECT_LT(Degrees_Between(o.Transform().Rotation(), rot), 1e-2f);
    Expect_Near(o.Transform().Lossy_Scale(), scale);
    EXPECT_EQ(o.Transform().Parent(), &b.Transform());
    EXPECT_EQ(a.Transform().Child_Count(), 0);

    o.Transform().Set_Parent(nullptr);
    Expect_Near(o.Transform().Position(), pos);
    EXPECT_EQ(w.Find_Root(w.Main_Scene(), "O"), &o);
    EXPECT_EQ(o.Transform().Sibling_Index(), 2);

    // Without keeping the pose the local values stay and the world pose follows the parent.
    const vec3 local = o.Transform().Local_Position();
    o.Transform().Set_Parent(&a.Transform(), false);
    Expect_Near(o.Transform().Local_Position(), local);
    Expect_Near(o.Transform().Position(), a.Transform().Transform_Point(local));

    // A cycle is refused.
    a.Transform().Set_Parent(&o.Transform());
    EXPECT_EQ(a.Transform().Parent(), nullptr);
}

TEST(Transform, ReparentingIntoAnotherSceneMovesTheSubtreeIntoThatScene) {
    engine::World w(test::Test_Options());
    ASSERT_TRUE(w.Load_Scene_Now("Lifecycle").Ok);
    engine::Scene_Handle level;
    w.Load_Scene_Additive("Lifecycle", &level);
    w.Step(1.0f / 60);
    engine::Object* anchor = w.Find_Root(w.Main_Scene(), "A");
    engine::Object* moved = w.Find_Root(level, "B");
    ASSERT_TRUE(anchor && moved);

    moved->Transform().Set_Parent(&anchor->Transform());
    EXPECT_EQ(moved->Scene(), w.Main_Scene());
    engine::Object* hidden = w.Find_Path(w.Main_Scene(), "A/B/Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Scene(), w.Main_Scene());

    // Unloading the scene it came from leaves it alone; as a root again it is in its new scene.
    w.Unload_Scene(level);
    w.Step(1.0f / 60);
    EXPECT_EQ(w.Find_Path(w.Main_Scene(), "A/B"), moved);
    moved->Transform().Set_Parent(nullptr);
    EXPECT_EQ(w.Root_Objects(w.Main_Scene()).back(), moved);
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
    Expect_Near(eye.Transform().Forward(), glm::normalize(target - eye.Transform().Position()));
    EXPECT_NEAR(glm::dot(eye.Transform().Right(), engine::Vec3_Up), 0.0f, 1e-5f);  // no roll
    EXPECT_GT(eye.Transform().Up().y, 0.0f);

    // Straight up: still a valid rotation.
    eye.Transform().Look_At(eye.Transform().Position() + vec3(0, 5, 0));
    Expect_Near(eye.Transform().Forward(), vec3(0, 1, 0));

    // A target on the object itself has no direction; the rotation stays as it was.
    const quat before = eye.Transform().Rotation();
    eye.Transform().Look_At(eye.Transform().Position());
    EXPECT_LT(Degrees_Between(eye.Transform().Rotation(), before), 1e-3f);
}
