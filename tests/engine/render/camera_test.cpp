/*
 * Changes depths, enabled and active states and the object tree one step at a time, and checks
 * which camera counts as the main one after each change. The steps build on one another, so their
 * order matters.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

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
