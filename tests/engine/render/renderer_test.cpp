#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "offscreen_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;
using render_test::Near_Rgb;
using render_test::Pixel;

class Render_Scene_Draw : public render_test::Offscreen {
  protected:
    // A skip raised in the base SetUp leaves only that function, so it has to be checked again
    // here before the world is used.
    void SetUp() override {
        Offscreen::SetUp();
        if (IsSkipped()) return;
        engine::Object& cam = World().Create_Object("Camera");
        cam.Transform().Set_Position(vec3(0.0f, 0.0f, -5.0f));
        camera = &cam.Add_Component<engine::Camera>();
        camera->Clear_Color = vec4(0.0f, 0.0f, 1.0f, 1.0f);
        // Shines along +Z, from behind the camera onto the faces it sees.
        light = &World().Create_Object("Sun").Add_Component<engine::Directional_Light>();
        light->Intensity = 1.0f;
        // Ambient 0.2 and intensity 1 add up to 1.2 on a face that meets the light head on. A base
        // of 0.5 then gives 0.6, or 153 of 255, and 0.1 gives 0.12, or 31; both stay below full
        // brightness, so no clamping hides an error.
        light->Ambient_Color = vec3(0.2f);
    }

    // Each call makes a new object, so meshes pile up within a test unless they are deactivated.
    // With the default scale of 2 a box at the origin reaches from -1 to 1, which puts its front
    // face at z = -1. The returned component can still be changed before the next Frame().
    engine::Mesh_Renderer& Add_Mesh(engine::Mesh_Kind kind, vec4 color, vec3 position = vec3(0.0f),
                                    vec3 scale = vec3(2.0f)) {
        engine::Object& o = World().Create_Object("Mesh");
        o.Transform().Set_Position(position);
        o.Transform().Set_Local_Scale(scale);
        auto& m = o.Add_Component<engine::Mesh_Renderer>();
        m.Mesh = kind;
        m.Base_Color = color;
        return m;
    }

    // Both point at components of objects made in the world; the fixture never frees them.
    engine::Camera* camera = nullptr;
    engine::Directional_Light* light = nullptr;
};

TEST_F(Render_Scene_Draw, Lit_Box_At_The_Centre_Clear_Colour_In_The_Corner) {
    Add_Mesh(engine::Mesh_Kind::Box, vec4(0.5f, 0.1f, 0.1f, 1.0f));
    const engine::Image_Data img = Frame();
    ASSERT_EQ(img.Width, Width);
    ASSERT_EQ(img.Height, Height);
    // Front face fully lit: base x (ambient + light). Seeing the far inside face
    // instead (wrong winding) would give base x ambient only.
    EXPECT_THAT(Pixel(img, Width / 2, Height / 2), Near_Rgb(153, 31, 31, 3));
    EXPECT_THAT(Pixel(img, 0, 0), Near_Rgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(img, Width - 1, Height - 1), Near_Rgb(0, 0, 255, 0));
    EXPECT_EQ(Renderer().Stats().Meshes_Drawn, 1);
}

// The four solids take turns at the origin and are judged by the centre pixel alone. For the cone
// the light counts by the cosine 1 / sqrt(1.25) = 0.894, so red is 0.5 x (0.2 + 0.894) = 0.547, or
// 140, and green is 0.1 x 1.094, or 28.
TEST_F(Render_Scene_Draw, Every_Primitive_Shows_Its_Lit_Front) {
    // The cone's side leans back from the light: its normal is (0, 0.5, -1) normalised.
    const struct {
        engine::Mesh_Kind Kind;
        int R, G;
    } cases[] = {{engine::Mesh_Kind::Sphere, 153, 31},
                 {engine::Mesh_Kind::Capsule, 153, 31},
                 {engine::Mesh_Kind::Cylinder, 153, 31},
                 {engine::Mesh_Kind::Cone, 140, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        auto& m = Add_Mesh(c.Kind, vec4(0.5f, 0.1f, 0.1f, 1.0f));
        const engine::Image_Data img = Frame();
        EXPECT_THAT(Pixel(img, Width / 2, Height / 2), Near_Rgb(c.R, c.G, c.G, 4));
        // Destruction waits for the end of the next frame, which would draw it again.
        m.Game_Object().Set_Active(false);
    }
    // The plane faces up: seen from above it is lit by a light shining down.
    camera->Transform().Set_Position(vec3(0.0f, 5.0f, 0.0f));
    // A pitch of +90 degrees turns the +Z view direction straight down. The light gets the same
    // turn, so it meets the plane's upward normal head on and the full 153, 31, 31 is expected
    // again.
    camera->Transform().Set_Euler_Angles(vec3(90.0f, 0.0f, 0.0f));
    light->Transform().Set_Euler_Angles(vec3(90.0f, 0.0f, 0.0f));
    Add_Mesh(engine::Mesh_Kind::Plane, vec4(0.5f, 0.1f, 0.1f, 1.0f), vec3(0.0f), vec3(1.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(153, 31, 31, 3));
}

// A level's sun and a far-off stage's are live at once behind the menus: each view takes the sun
// nearest it, whichever was switched on first.
TEST_F(Render_Scene_Draw, The_Sun_Nearest_The_Camera_Lights_The_View) {
    Add_Mesh(engine::Mesh_Kind::Box, vec4(0.5f, 0.1f, 0.1f, 1.0f));
    light->Game_Object().Set_Active(false);
    engine::Object& far = World().Create_Object("Far_Sun");
    far.Transform().Set_Position(vec3(-3000.0f, 0.0f, 0.0f));
    auto& far_light = far.Add_Component<engine::Directional_Light>();
    far_light.Color = vec3(0.0f);
    far_light.Ambient_Color = vec3(0.0f);
    light->Game_Object().Set_Active(true);  // now listed after the far one
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(153, 31, 31, 3));
    // Nearer the camera than the other: it takes over.
    far.Transform().Set_Position(vec3(0.0f, 0.0f, -4.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 0, 2));
}

// A negative scale on one axis reverses the winding of the triangles. If the renderer did not
// allow for that, the near faces would be dropped and the far inside face would show, lit by
// ambient only: 0.5 x 0.2 gives 26 instead of 153.
TEST_F(Render_Scene_Draw, Mirrored_Scale_Still_Shows_The_Outside) {
    Add_Mesh(engine::Mesh_Kind::Box, vec4(0.5f, 0.1f, 0.1f, 1.0f), vec3(0.0f), vec3(-2.0f, 2.0f, 2.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(153, 31, 31, 3));
}

TEST_F(Render_Scene_Draw, Unlit_And_Emission_Ignore_The_Light) {
    light->Intensity = 0.0f;
    // With intensity and ambient both at zero a lit surface comes out black, so what remains is
    // the unlit base colour (0.2 x 255 = 51) or the emission (0.5 x 255 = 128).
    light->Ambient_Color = vec3(0.0f);
    auto& m = Add_Mesh(engine::Mesh_Kind::Box, vec4(0.2f, 0.4f, 0.6f, 1.0f));
    m.Unlit = true;
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(51, 102, 153, 2));
    m.Unlit = false;
    m.Emission = vec3(0.0f, 0.5f, 0.0f);
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 128, 0, 2));
}

TEST_F(Render_Scene_Draw, See_Through_Colour_Blends_Over_What_Is_Behind) {
    light->Intensity = 0.0f;
    // Full ambient without directional light shows base colours unchanged, which keeps the blend
    // easy to work out: half of green over red leaves 128 of each.
    light->Ambient_Color = vec3(1.0f);
    Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f, 0.0f, 0.0f, 1.0f), vec3(0.0f, 0.0f, 2.0f));
    // Listed after the box behind it, still drawn over it.
    Add_Mesh(engine::Mesh_Kind::Box, vec4(0.0f, 1.0f, 0.0f, 0.5f), vec3(0.0f), vec3(1.0f));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, Width / 2, Height / 2), Near_Rgb(128, 128, 0, 3));
}

TEST_F(Render_Scene_Draw, Hidden_And_Out_Of_View_Meshes_Are_Not_Drawn) {
    // This one is enabled but lies 15 units behind the camera, so it is the single mesh counted as
    // culled. The disabled and the inactive one sit in plain view at the origin and appear in
    // neither counter.
    auto& behind = Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f), vec3(0.0f, 0.0f, -20.0f));
    auto& off = Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f));
    off.Set_Enabled(false);
    auto& inactive = Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f));
    inactive.Game_Object().Set_Active(false);
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, Width / 2, Height / 2), Near_Rgb(0, 0, 255, 0));
    EXPECT_EQ(Renderer().Stats().Meshes_Drawn, 0);
    EXPECT_EQ(Renderer().Stats().Meshes_Culled, 1);
    (void)behind;
}

TEST_F(Render_Scene_Draw, Custom_Mesh_From_Game_Code) {
    light->Intensity = 0.0f;
    light->Ambient_Color = vec3(1.0f);
    // A strip towards the camera's left and right, facing it.
    const engine::Strip_Point points[] = {
        {vec3(0.0f, -1.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f)},
        {vec3(0.0f, 1.0f, 0.0f), vec3(1.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -1.0f)}};
    // The box kind is only a starting value: Set_Mesh switches the kind to Custom, as checked
    // below.
    auto& m = Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f, 1.0f, 0.0f, 1.0f), vec3(0.0f), vec3(1.0f));
    m.Set_Mesh(std::make_shared<engine::Mesh_Data>(engine::Make_Strip_Mesh(points, 2.0f)));
    EXPECT_EQ(m.Mesh, engine::Mesh_Kind::Custom);
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(255, 255, 0, 1));
    // A replaced mesh is drawn from its own data.
    m.Set_Mesh(nullptr);
    // The kind is still Custom but has no data left, so nothing is drawn and the clear colour
    // shows.
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 255, 0));
    // Choosing a built-in kind again is enough to make the same component visible, with its colour
    // kept.
    m.Mesh = engine::Mesh_Kind::Sphere;
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(255, 255, 0, 1));
}

TEST_F(Render_Scene_Draw, Particles_Face_The_Camera) {
    engine::Object& o = World().Create_Object("Fx");
    o.Transform().Set_Position(vec3(0.0f, 0.0f, 0.0f));
    auto& fx = o.Add_Component<engine::Particle_Effect>();
    fx.Play_On_Start = false;
    // With no steady rate, a burst of one and no speed, exactly one particle exists and it stays
    // at the origin. Its lifetime of 100 outlasts the frames drawn here, and equal start and end
    // colours make its age irrelevant.
    fx.Rate = 0.0f;
    fx.Burst = 1;
    fx.Speed = 0.0f;
    fx.Size = 3.0f;
    fx.Lifetime = 100.0f;
    fx.Start_Color = fx.End_Color = vec4(1.0f, 1.0f, 0.0f, 1.0f);
    fx.Play();
    // Turned away from the camera: a billboard still faces it.
    o.Transform().Set_Euler_Angles(vec3(0.0f, 90.0f, 0.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(255, 255, 0, 2));
    EXPECT_EQ(Renderer().Stats().Particles_Drawn, 1);
    fx.Clear();
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 255, 0));
}

TEST_F(Render_Scene_Draw, Follows_The_Screen_Size) {
    Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f));
    // The size is changed on the world's Screen after the set-up, and the next frame must already
    // come out at 40 x 30.
    engine::Screen& s = engine::Screen::Of(World());
    s.Width = 40;
    s.Height = 30;
    const engine::Image_Data img = Frame();
    EXPECT_EQ(img.Width, 40);
    EXPECT_EQ(img.Height, 30);
}

TEST_F(Render_Scene_Draw, No_Camera_Clears_To_Black) {
    // Black instead of the camera's blue shows that a disabled camera's clear colour is not used
    // either.
    camera->Set_Enabled(false);
    Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 0, 0));
}

}  // namespace

namespace {

// Repeated meshes are drawn as instances: one call per mesh and winding, whatever the
// materials, each instance in its own colour.
TEST_F(Render_Scene_Draw, Identical_Meshes_Are_One_Draw) {
    // Five columns and ten rows: i = 0 lands at (-2, -5) and i = 49 at (2, 4). At z = 4 the whole
    // grid is at least partly in view, so none of the 50 is culled.
    for (int i = 0; i < 50; ++i)
        Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f), vec3(float(i % 5) - 2.0f, float(i / 5) - 5.0f, 4.0f),
                 vec3(0.5f));
    Frame();
    EXPECT_EQ(Renderer().Stats().Meshes_Drawn, 50);
    EXPECT_EQ(Renderer().Stats().Mesh_Draw_Calls, 1);
}

TEST_F(Render_Scene_Draw, Draw_Calls_Follow_Meshes_And_Winding_Not_Materials) {
    struct Item {
        engine::Mesh_Kind Kind;
        float Alpha;
        float Depth;
        bool Mirrored;
    };
    using K = engine::Mesh_Kind;
    // Solid meshes may be grouped freely, so a sphere listed between two boxes costs only one more
    // call. See-through ones must keep their far-to-near order, so only neighbours in that order
    // can share a call.
    const struct {
        const char* Name;
        std::vector<Item> Items;
        int Draws;
    } cases[] = {
        {"boxes in three colours", {{K::Box, 1, 0, false}, {K::Box, 1, 1, false}, {K::Box, 1, 2, false}}, 1},
        {"boxes and spheres", {{K::Box, 1, 0, false}, {K::Sphere, 1, 1, false}, {K::Box, 1, 2, false}}, 2},
        {"one box mirrored", {{K::Box, 1, 0, false}, {K::Box, 1, 1, true}, {K::Box, 1, 2, false}}, 2},
        {"see-through boxes in a row", {{K::Box, 0.5f, 0, false}, {K::Box, 0.5f, 1, false}}, 1},
        // Far to near: box, sphere, box; the order needs three draws.
        {"see-through sphere between boxes",
         {{K::Box, 0.5f, 0, false}, {K::Sphere, 0.5f, 1, false}, {K::Box, 0.5f, 2, false}},
         3},
        {"solid and see-through boxes", {{K::Box, 1, 0, false}, {K::Box, 0.5f, 1, false}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<engine::Object*> made;
        int i = 0;
        for (const Item& it : c.Items) {
            const vec3 scale = it.Mirrored ? vec3(-0.3f, 0.3f, 0.3f) : vec3(0.3f);
            ++i;
            // The colour differs for each item, so a shared call proves that materials do not
            // split a batch. A larger Depth is nearer to the camera: depths 0, 1 and 2 give z = 6,
            // 5 and 4. The sideways step of 0.4 keeps the 0.3-wide meshes apart.
            auto& m = Add_Mesh(it.Kind, vec4(0.25f * float(i), 0.5f, 0.5f, it.Alpha),
                               vec3(float(i) * 0.4f - 1.0f, 0.0f, 6.0f - it.Depth), scale);
            made.push_back(&m.Game_Object());
        }
        Frame();
        EXPECT_EQ(Renderer().Stats().Mesh_Draw_Calls, c.Draws);
        EXPECT_EQ(Renderer().Stats().Meshes_Drawn, static_cast<int>(c.Items.size()));
        // Without this the next case would also count the meshes of this one.
        for (engine::Object* o : made) o->Set_Active(false);
    }
}

// Three boxes share one draw call yet differ in base colour, the unlit flag and emission, so each
// of these has to travel with its instance.
TEST_F(Render_Scene_Draw, Instances_Of_One_Mesh_Keep_Their_Own_Material) {
    light->Intensity = 0.0f;
    light->Ambient_Color = vec3(0.5f);
    Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f, 0.0f, 0.0f, 1.0f), vec3(-1.0f, 0.0f, 0.0f), vec3(1.0f));
    auto& green =
        Add_Mesh(engine::Mesh_Kind::Box, vec4(0.0f, 1.0f, 0.0f, 1.0f), vec3(1.0f, 0.0f, 0.0f), vec3(1.0f));
    green.Unlit = true;
    auto& glow =
        Add_Mesh(engine::Mesh_Kind::Box, vec4(0.0f, 0.0f, 0.0f, 1.0f), vec3(0.0f, 1.5f, 0.0f), vec3(1.0f));
    glow.Emission = vec3(0.0f, 0.0f, 0.75f);
    const engine::Image_Data img = Frame();
    EXPECT_EQ(Renderer().Stats().Mesh_Draw_Calls, 1);
    // Camera at z = -5 looks along +Z with +X to the right of the picture.
    EXPECT_THAT(Pixel(img, Width / 2 - 10, Height / 2), Near_Rgb(128, 0, 0, 2));
    EXPECT_THAT(Pixel(img, Width / 2 + 10, Height / 2), Near_Rgb(0, 255, 0, 2));
    // The glowing box has a black base, so its pixel is emission alone: 0.75 x 255 = 191. It spans
    // 1 to 2 units above the middle, about 18 to 37 pixels up at its front face.
    EXPECT_THAT(Pixel(img, Width / 2, Height / 2 - 25), Near_Rgb(0, 0, 191, 2));
}

}  // namespace

namespace {

TEST_F(Render_Scene_Draw, Sky_Runs_From_The_Horizon_Up_To_The_Top_Colour) {
    camera->Draw_Sky = true;
    camera->Sky_Top = vec3(0.0f, 0.0f, 1.0f);
    camera->Sky_Horizon = vec3(1.0f, 1.0f, 1.0f);
    // Looking level: the lower half is at or below the horizon; the top row looks 30 degrees up
    // (sin 30 = 0.5, so three quarters of the way to the top colour).
    const engine::Image_Data level = Frame();
    EXPECT_THAT(Pixel(level, Width / 2, Height - 1), Near_Rgb(255, 255, 255, 0));
    EXPECT_THAT(Pixel(level, Width / 2, Height / 2 + 2), Near_Rgb(255, 255, 255, 0));
    // Three quarters of the way from white to blue leaves a quarter of red and green, about 64,
    // while blue stays full.
    EXPECT_THAT(Pixel(level, Width / 2, 0), Near_Rgb(66, 66, 255, 4));
    // Straight up: the top colour.
    camera->Transform().Set_Euler_Angles(vec3(-90.0f, 0.0f, 0.0f));
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 255, 1));
}

TEST_F(Render_Scene_Draw, Fog_Fades_Meshes_Into_The_Horizon_With_Distance) {
    light->Intensity = 0.0f;
    light->Ambient_Color = vec3(1.0f);
    Add_Mesh(engine::Mesh_Kind::Box, vec4(1.0f, 0.0f, 0.0f, 1.0f));
    camera->Draw_Sky = true;
    camera->Sky_Horizon = vec3(0.0f, 1.0f, 0.0f);
    // The box's front face is 4 units from the camera.
    const struct {
        float Start, End;
        int R, G;
    } cases[] = {{5.0f, 10.0f, 255, 0}, {0.0f, 2.0f, 0, 255}, {2.0f, 6.0f, 128, 128}, {3.0f, 3.0f, 255, 0}};
    // Fog grows linearly between start and end. At distance 4 the range 2 to 6 gives (4 - 2) / (6
    // - 2) = 0.5, hence 128 of each colour; 5 to 10 has not begun and 0 to 2 is already complete.
    // Equal bounds mean no fog at all, even though the box lies beyond 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Start << " to " << c.End);
        camera->Fog_Start = c.Start;
        camera->Fog_End = c.End;
        EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(c.R, c.G, 0, 3));
    }
    // Without a sky the fog is the clear colour.
    camera->Draw_Sky = false;
    camera->Fog_Start = 0.0f;
    camera->Fog_End = 2.0f;
    EXPECT_THAT(Pixel(Frame(), Width / 2, Height / 2), Near_Rgb(0, 0, 255, 1));
}

}  // namespace
