/*
 * Hands the renderer draw lists built by the tests and checks how they land on top of a plain blue
 * view. The renderer asks Fake_UI for its list during Frame(), passing the screen size, and draws
 * the batches in list order, later ones over earlier ones. Tests fill the list through Rect()
 * before calling Frame(). The list is kept between frames, so the same quads are drawn again until
 * a test clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/system.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "offscreen_fixture.h"

namespace {

using engine::vec2;
using engine::vec4;
using render_test::Near_Rgb;
using render_test::Pixel;

// Stands in for the UI system: hands the renderer whatever the test put in its list.
class Fake_UI : public engine::System, public engine::UI_Draw_Source {
  public:
    engine::UI_Draw_List List;
    vec2 Asked_Size{0.0f};

    const engine::UI_Draw_List& Build_UI_Draw_List(vec2 screen_size) override {
        Asked_Size = screen_size;
        List.Screen_Size = screen_size;
        return List;
    }
    // Both r and clip are x, y, width and height in pixels from the top left; the default clip
    // with its negative size means no clipping. The quad becomes two triangles, a-b-c and a-c-d,
    // with the image stretched once across it. The batch refers to the image by pointer, so the
    // image has to outlive the frames that draw it.
    void Rect(vec4 r, vec4 color, const engine::Image_Data* image = nullptr, vec4 clip = vec4(0, 0, -1, -1)) {
        // Taken before the vertices are added, so it is where this quad starts: 0 for the first, 6
        // for the second.
        const auto first = static_cast<std::uint32_t>(List.Vertices.size());
        const vec2 a(r.x, r.y), b(r.x + r.z, r.y), c(r.x + r.z, r.y + r.w), d(r.x, r.y + r.w);
        for (auto [p, uv] : {std::pair{a, vec2(0, 0)},
                             {b, vec2(1, 0)},
                             {c, vec2(1, 1)},
                             {a, vec2(0, 0)},
                             {c, vec2(1, 1)},
                             {d, vec2(0, 1)}})
            List.Vertices.push_back({p, uv, color});
        List.Batches.push_back({image, clip, first, 6});
    }
};

class Render_UI : public render_test::Offscreen {
  protected:
    void SetUp() override {
        Offscreen::SetUp();
        if (IsSkipped()) return;
        auto& cam = World().Create_Object("Camera").Add_Component<engine::Camera>();
        cam.Clear_Color = vec4(0.0f, 0.0f, 1.0f, 1.0f);
        ui = &World().Add_System<Fake_UI>();
    }
    Fake_UI* ui = nullptr;
};

TEST_F(Render_UI, Pixels_From_The_Top_Left_With_Straight_Alpha) {
    ui->Rect(vec4(0, 0, 32, 48), vec4(1, 0, 0, 1));
    ui->Rect(vec4(32, 48, 32, 48), vec4(1, 0, 0, 0.5f));
    const engine::Image_Data img = Frame();
    EXPECT_EQ(ui->Asked_Size, vec2(Width, Height));
    EXPECT_THAT(Pixel(img, 4, 4), Near_Rgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(img, 40, 4), Near_Rgb(0, 0, 255, 0));
    // Straight alpha scales the colour while blending: half of red 255 plus half of blue 255.
    // Treated as premultiplied, red would stay at 255.
    EXPECT_THAT(Pixel(img, 40, 80), Near_Rgb(128, 0, 127, 2));
    EXPECT_THAT(Pixel(img, 4, 80), Near_Rgb(0, 0, 255, 0));
}

TEST_F(Render_UI, Clip_Rectangle_Cuts_A_Batch) {
    // The clip keeps x and y from 8 up to 24, and the samples lie inside it, before it, to its
    // right and below it.
    ui->Rect(vec4(0, 0, Width, Height), vec4(1, 1, 0, 1), nullptr, vec4(8, 8, 16, 16));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 12, 12), Near_Rgb(255, 255, 0, 0));
    EXPECT_THAT(Pixel(img, 4, 4), Near_Rgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(img, 30, 12), Near_Rgb(0, 0, 255, 0));
    EXPECT_THAT(Pixel(img, 12, 30), Near_Rgb(0, 0, 255, 0));
}

// Clip rectangles from huge UI sizes went through float-to-int conversions that overflowed
// (undefined; on x86 the clip came out empty).
TEST_F(Render_UI, Clip_Rectangles_Of_Any_Size_Cut_As_Far_As_The_Screen_Goes) {
    // The first clip covers the whole screen, the second starts far beyond it and must leave no
    // red, and the third spans every column but only the top 8 rows. So (40, 40) stays yellow and
    // (4, 4) turns green.
    ui->Rect(vec4(0, 0, Width, Height), vec4(1, 1, 0, 1), nullptr, vec4(-1e30f, -1e30f, 1e31f, 1e31f));
    ui->Rect(vec4(0, 0, Width, Height), vec4(1, 0, 0, 1), nullptr, vec4(1e30f, 1e30f, 8, 8));
    ui->Rect(vec4(0, 0, Width, Height), vec4(0, 1, 0, 1), nullptr, vec4(-1e30f, 0, 2e30f, 8));
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 40, 40), Near_Rgb(255, 255, 0, 0));
    EXPECT_THAT(Pixel(img, 4, 4), Near_Rgb(0, 255, 0, 0));
}

TEST_F(Render_UI, Image_Is_Uploaded_Again_Only_When_Its_Version_Changes) {
    engine::Image_Data image;
    image.Width = 1;
    image.Height = 1;
    image.Rgba = {0, 255, 0, 255};
    ui->Rect(vec4(0, 0, Width, Height), vec4(1, 1, 1, 1), &image);
    EXPECT_THAT(Pixel(Frame(), 30, 40), Near_Rgb(0, 255, 0, 0));

    image.Rgba = {255, 0, 255, 255};
    ++image.Version;
    EXPECT_THAT(Pixel(Frame(), 30, 40), Near_Rgb(255, 0, 255, 0));

    // Same version, same buffer: the cached texture stands.
    image.Rgba[1] = 255;
    // A fresh upload would show white here, because green is now 255 as well.
    EXPECT_THAT(Pixel(Frame(), 30, 40), Near_Rgb(255, 0, 255, 0));

    // Vertex colour tints the image.
    ui->List.Vertices.clear();
    // Batches refer to vertices by index, so both lists are emptied together.
    ui->List.Batches.clear();
    ui->Rect(vec4(0, 0, Width, Height), vec4(1, 0, 0, 1), &image);
    EXPECT_THAT(Pixel(Frame(), 30, 40), Near_Rgb(255, 0, 0, 0));
}

TEST_F(Render_UI, Bad_Batches_Are_Skipped_Not_Read_Past_The_End) {
    ui->Rect(vec4(0, 0, 32, 32), vec4(1, 0, 0, 1));
    // Starts inside the list but asks for 600 vertices where only 12 exist by the time it is
    // drawn; the next batch starts past the end altogether. The good batches on either side of
    // them must still appear.
    ui->List.Batches.push_back({nullptr, vec4(0, 0, -1, -1), 3, 600});
    ui->List.Batches.push_back({nullptr, vec4(0, 0, -1, -1), 9000, 3});
    engine::Image_Data broken;
    broken.Width = 4;
    broken.Height = 4;  // no pixels: drawn as plain colour
    ui->Rect(vec4(32, 48, 32, 48), vec4(0, 1, 0, 1), &broken);
    const engine::Image_Data img = Frame();
    EXPECT_THAT(Pixel(img, 4, 4), Near_Rgb(255, 0, 0, 0));
    EXPECT_THAT(Pixel(img, 40, 80), Near_Rgb(0, 255, 0, 0));
}

}  // namespace
