// Sprite renderers drawn offscreen inside the 3D view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_system.h"
#include "offscreen_fixture.h"
#include "tests/engine/services/temp_dir.h"

namespace {

using engine::vec2;
using engine::vec3;
using engine::vec4;
using render_test::Near_Rgb;
using render_test::Pixel;

// The camera at z = +5 looks back at the origin, so it sees a sprite there from its +Z side.
// At that distance the 96-pixel-high view spans 5.77 units: 16.6 pixels per unit. The sprite,
// 2 x 2 units, shows a picture of four quarters: red top left, green top right, blue bottom
// left and white bottom right as read.
class Sprite_Draw : public render_test::Offscreen {
  protected:
    std::filesystem::path Assets_Root() const override { return assets.Path(); }

    void SetUp() override {
        std::filesystem::create_directories(assets.Path() / "sprites");
        engine::Image_Data quarters;
        quarters.Width = quarters.Height = 2;
        quarters.Rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        std::string error;
        ASSERT_TRUE(engine::Write_Png(assets.Path() / "sprites/Quarters.png", quarters, error)) << error;

        Offscreen::SetUp();
        if (IsSkipped()) return;
        World().Add_System<engine::UI_System>(World());
        auto& cam = World().Create_Object("Camera");
        cam.Transform().Set_Position(vec3(0.0f, 0.0f, 5.0f));
        cam.Transform().Look_At(vec3(0.0f));
        cam.Add_Component<engine::Camera>().Clear_Color = vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }

    engine::Sprite_Renderer& Sprite(vec3 at, vec4 color = vec4(1.0f)) {
        auto& o = World().Create_Object("Label");
        o.Transform().Set_Position(at);
        auto& s = o.Add_Component<engine::Sprite_Renderer>();
        s.Size = vec2(2.0f);
        s.Color = color;
        s.Set_Sprite({"sprites/Quarters.png"});
        return s;
    }

    test_support::Temp_Dir assets;
};

TEST_F(Sprite_Draw, Shows_Its_Picture_At_Its_Place_Tinted_And_Read_The_Right_Way_Round) {
    Sprite(vec3(0.0f), vec4(1.0f, 0.5f, 1.0f, 1.0f));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 32 - 10, 48 - 10), Near_Rgb(255, 0, 0, 2));
    EXPECT_THAT(Pixel(img, 32 + 10, 48 - 10), Near_Rgb(0, 128, 0, 2));
    EXPECT_THAT(Pixel(img, 32 - 10, 48 + 10), Near_Rgb(0, 0, 255, 2));
    EXPECT_THAT(Pixel(img, 32 + 10, 48 + 10), Near_Rgb(255, 128, 255, 2));
    EXPECT_THAT(Pixel(img, 32, 48 - 22), Near_Rgb(0, 0, 0, 0));  // above its top edge
    EXPECT_THAT(Pixel(img, 32 + 22, 48), Near_Rgb(0, 0, 0, 0));  // past its right edge
    EXPECT_EQ(Renderer().Stats().Sprites_Drawn, 1);
    Frame();
    EXPECT_EQ(Renderer().Stats().Textures_Uploaded, 0);  // uploaded once, not every frame
}

TEST_F(Sprite_Draw, Follows_Its_Object_And_Its_Size) {
    engine::Sprite_Renderer& s = Sprite(vec3(0.0f));
    s.Size = vec2(1.0f, 2.0f);
    // Moved along world +X, which is to the camera's left from this side: centred 16.6 pixels
    // left of the middle, 16.6 pixels wide.
    s.Transform().Set_Position(vec3(1.0f, 0.0f, 0.0f));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 9, 48 - 10), Near_Rgb(255, 0, 0, 2));
    EXPECT_THAT(Pixel(img, 22, 48 - 10), Near_Rgb(0, 255, 0, 2));
    EXPECT_THAT(Pixel(img, 26, 48 - 10), Near_Rgb(0, 0, 0, 0));
    EXPECT_THAT(Pixel(img, 15, 48 - 20), Near_Rgb(0, 0, 0, 0));  // a unit up: past its top
    EXPECT_THAT(Pixel(img, 32, 48), Near_Rgb(0, 0, 0, 0));
}

TEST_F(Sprite_Draw, Nearer_Sprite_Blends_Over_A_Farther_One_Whatever_Their_Order) {
    // A half-clear dark label in front, listed first: drawn first it would be painted over by
    // the far one, or, writing depth, would hide it.
    Sprite(vec3(0.0f, 0.0f, 1.0f), vec4(0.0f, 0.0f, 0.0f, 0.5f));
    Sprite(vec3(0.0f));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 32 - 10, 48 - 10), Near_Rgb(128, 0, 0, 2));
    EXPECT_THAT(Pixel(img, 32 + 10, 48 + 10), Near_Rgb(128, 128, 128, 2));
    EXPECT_EQ(Renderer().Stats().Sprites_Drawn, 2);
}

TEST_F(Sprite_Draw, Is_Hidden_Behind_An_Opaque_Box) {
    Sprite(vec3(0.0f));
    auto& o = World().Create_Object("Box");
    o.Transform().Set_Position(vec3(0.0f, 0.0f, 2.5f));
    o.Transform().Set_Local_Scale(vec3(0.5f));
    auto& m = o.Add_Component<engine::Mesh_Renderer>();
    m.Base_Color = vec4(1.0f, 1.0f, 0.0f, 1.0f);
    m.Unlit = true;
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 32, 48), Near_Rgb(255, 255, 0, 0));
    EXPECT_THAT(Pixel(img, 32 - 12, 48 - 12), Near_Rgb(255, 0, 0, 2));
}

TEST_F(Sprite_Draw, Unreadable_Sprite_Draws_Nothing_And_Is_Logged_Once) {
    engine::Log_Capture log;
    Sprite(vec3(0.0f)).Set_Sprite({"sprites/None.png"});
    Sprite(vec3(0.0f)).Set_Sprite({"sprites/None.png"});
    const engine::Image_Data img = Frame();
    Frame();
    EXPECT_THAT(Pixel(img, 32, 48), Near_Rgb(0, 0, 0, 0));
    EXPECT_EQ(Renderer().Stats().Sprites_Drawn, 0);
    int said = 0;
    for (const auto& l : log.Lines()) said += l.Text.find("sprites/None.png") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
