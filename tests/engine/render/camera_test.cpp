#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace {

engine::Camera& Add_Camera(engine::World& w, const char* name, int depth, engine::Object* parent = nullptr) {
    auto& c = w.Create_Object(name, parent).Add_Component<engine::Camera>();
    c.Depth = depth;
    return c;
}

TEST(Camera_Main, Highest_Depth_Then_First_In_The_Tree_Among_Live_Cameras_Of_The_Main_Scene) {
    engine::World world;
    world.Add_System<engine::Render_Scene>();
    EXPECT_EQ(engine::Camera::Main(world), nullptr);

    // Tree order is not creation order: Deep is made after Late, but sits under the first root and
    // so comes before it at equal depth.
    engine::Object& rig = world.Create_Object("Rig");
    engine::Camera& late_root = Add_Camera(world, "Late", 1);
    engine::Camera& deep = Add_Camera(world, "Deep", 1, &world.Create_Object("Arm", &rig));
    engine::Camera& low = Add_Camera(world, "Low", 0);
    // Made last but first in the tree: on the first root itself, above the arm.
    auto& own = rig.Add_Component<engine::Camera>();
    own.Depth = 1;
    EXPECT_EQ(engine::Camera::Main(world), &own);

    own.Set_Enabled(false);
    EXPECT_EQ(engine::Camera::Main(world), &deep);
    rig.Set_Active(false);  // takes the deep one with it
    EXPECT_EQ(engine::Camera::Main(world), &late_root);
    rig.Set_Active(true);
    EXPECT_EQ(engine::Camera::Main(world), &deep);

    // Two on one object: the first component.
    auto& second = deep.Game_Object().Add_Component<engine::Camera>();
    second.Depth = 1;
    EXPECT_EQ(engine::Camera::Main(world), &deep);
    second.Depth = 2;
    EXPECT_EQ(engine::Camera::Main(world), &second);

    // Takes both cameras on that object; the step carries it out.
    world.Destroy(second.Game_Object());
    world.Step(0.016f);
    EXPECT_EQ(engine::Camera::Main(world), &late_root);
    late_root.Depth = -1;
    EXPECT_EQ(engine::Camera::Main(world), &low);
    // Late and Low remain: the rig's own camera still exists, but is disabled and not counted.
    EXPECT_EQ(world.Get_System<engine::Render_Scene>()->Cameras().size(), 2u);
}

}  // namespace

namespace {

// Narrower than its fit aspect, the camera widens the vertical view so that the horizontal one
// stays; at that aspect and wider (and without a fit aspect) the vertical view is the field.
TEST(Camera_Projection, A_Screen_Narrower_Than_The_Fit_Aspect_Keeps_The_Horizontal_View) {
    struct Case {
        float fit, aspect, vertical;  // degrees
    };
    const float tall = 9.0f / 21.0f;
    const float widened = glm::degrees(2.0f * std::atan(std::tan(glm::radians(30.0f)) * 0.5625f / tall));
    for (const Case c : {Case{0.0f, tall, 60.0f}, Case{0.5625f, 0.5625f, 60.0f}, Case{0.5625f, 0.75f, 60.0f},
                         Case{0.5625f, tall, widened}, Case{0.5625f, 0.0f, 60.0f}}) {
        engine::World world;
        auto& camera = world.Create_Object("Eye").Add_Component<engine::Camera>();
        camera.Field_Of_View = 60.0f;
        camera.Fit_Width_Aspect = c.fit;
        EXPECT_NEAR(camera.Field_Of_View_At(c.aspect), c.vertical, 1e-3f) << c.fit << " " << c.aspect;
        if (c.aspect <= 0.0f) continue;
        // The projection draws that view: the picture's top edge is at half the vertical view.
        const glm::mat4 p = camera.Projection_Matrix(c.aspect);
        EXPECT_NEAR(1.0f / p[1][1], std::tan(glm::radians(c.vertical) * 0.5f), 1e-5f);
    }
    EXPECT_GT(widened, 70.0f);  // 9:21 sees more above and below than 9:16
}

}  // namespace
