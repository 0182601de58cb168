// What a frame would otherwise build on first use is ready when the renderer starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/presentation_systems.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace {

// One step is enough here: the scene holds one ball and one label, so the first frame has to use
// both a built-in mesh and the font atlas, and its counters tell whether either was still to be
// uploaded.
TEST(Render_Prepare, Font_Atlas_And_Builtin_Meshes_Are_Ready_Before_The_First_Frame) {
    engine::World_Options o;
    o.Headless = false;
    o.Assets_Root = RUNNER_SOURCE_ASSETS_DIR;
    engine::World world(o);
    // In the runner's order: the UI before the presentation.
    world.Add_System<engine::Screen>();
    world.Add_System<engine::Render_Scene>();
    world.Add_System<engine::UI_System>(world);
    engine::Presentation_Config c;
    c.Width = 64;
    c.Height = 96;
    c.Visible = false;
    c.Offscreen = true;
    std::string error;
    if (!engine::Open_Presentation(world, c, error))
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    auto& renderer = *world.Get_System<engine::Renderer>();
    // Checked before the world has stepped, so opening the presentation alone must have made the
    // renderer ready.
    EXPECT_TRUE(renderer.Prepared());

    auto& cam = world.Create_Object("Camera");
    cam.Transform().Set_Position(engine::vec3(0.0f, 0.0f, -5.0f));
    cam.Add_Component<engine::Camera>();
    world.Create_Object("Ball").Add_Component<engine::Mesh_Renderer>().Mesh = engine::Mesh_Kind::Sphere;
    auto& canvas = world.Create_Object("Canvas");
    canvas.Add_Component<engine::UI_Canvas>();
    // The label needs glyphs from the font atlas, just as the ball needs the sphere mesh.
    world.Create_Object("Label", &canvas).Add_Component<engine::UI_Text>().Set_Text("12");

    world.Step(1.0f / 60.0f);
    const engine::Render_Stats& s = renderer.Stats();
    // The two draw counts guard the zeros after them: a frame that drew nothing would upload
    // nothing either, and the upload checks would then prove nothing.
    EXPECT_EQ(s.Meshes_Drawn, 1);
    EXPECT_GE(s.UI_Batches, 1);
    EXPECT_EQ(s.Meshes_Uploaded, 0);
    EXPECT_EQ(s.Textures_Uploaded, 0);
}

}  // namespace
