// The road as the player sees it: drawn offscreen from behind the start, looking along it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/png_writer.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "tests/engine/render/offscreen_fixture.h"

namespace {

using engine::vec3;
using engine::vec4;
using render_test::Near_Rgb;
using render_test::Pixel;

class Track_Draw : public render_test::Offscreen {};

TEST_F(Track_Draw, Road_Fills_The_View_Ahead_With_Kerbs_At_Its_Sides) {
    engine::Object& cam = World().Create_Object("Camera");
    cam.Transform().Set_Position(vec3(0.0f, 6.0f, -12.0f));
    cam.Transform().Look_At(vec3(0.0f, 0.0f, 6.0f));
    auto& camera = cam.Add_Component<engine::Camera>();
    camera.Clear_Color = vec4(0.0f, 0.0f, 1.0f, 1.0f);
    // Ambient light only, so that each part shows its own colour exactly.
    auto& light = World().Create_Object("Sun").Add_Component<engine::Directional_Light>();
    light.Intensity = 0.0f;
    light.Ambient_Color = vec3(1.0f);

    engine::Object& track = World().Create_Object("Level_Spline");
    World().Begin_Batch();
    auto& path = track.Add_Component<engine::Spline_Path>();
    path.Points = {{0, 0, 0}, {0, 0, 20}, {8, 0, 40}, {0, 0, 60}};
    auto& tiling = track.Add_Component<engine::Spline_Mesh_Tiling>();
    tiling.Road_Color = {0, 1, 0, 1};
    tiling.Edge_Color = {1, 0, 0, 1};
    tiling.Stripe_Color = {1, 1, 1, 1};
    tiling.Edge_Height = 0.5f;
    World().End_Batch();

    const engine::Image_Data img = Frame();
    std::string error;
    std::filesystem::create_directories(RUNNER_ARTEFACT_DIR);
    engine::Write_Png(std::filesystem::path(RUNNER_ARTEFACT_DIR) / "track_road.png", img, error);

    // Road, kerbs on both sides and dashes each show in their colour; the sky above the end.
    int road = 0, dash = 0, kerb_left = 0, kerb_right = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const render_test::Rgba c = Pixel(img, x, y);
            if (c.R < 3 && c.G > 252 && c.B < 3) ++road;
            if (c.R > 252 && c.G > 252 && c.B > 252) ++dash;
            if (c.R > 252 && c.G < 3 && c.B < 3) ++(x < Width / 2 ? kerb_left : kerb_right);
        }
    EXPECT_GT(road, Width * Height / 8);
    EXPECT_GT(dash, 4);
    EXPECT_GT(kerb_left, 4);
    EXPECT_GT(kerb_right, 4);
    EXPECT_THAT(Pixel(img, Width / 2, 1), Near_Rgb(0, 0, 255, 2));
}

}  // namespace
