// The first level's row of multiplier zones drawn offscreen with the game's own renderer, from
// behind and above its start so that all ten labels show: the pale pads as the duel leaves
// them, and every pad flashed as after a flight through the row. Each label is read off the
// picture by shape, as a player reads it. The pictures are kept in <build>/test-artefacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/png_writer.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/final_multipler.h"
#include "game/gameplay/finishline_controller.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/ui/game_screen.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "tests/apps/offscreen_world.h"
#include "tests/glyph_reading.h"

namespace fs = std::filesystem;
using engine::vec3;
using engine::vec4;

namespace {

using namespace test::glyphs;

class Zone_Label_Shots : public test::Main_Scene_Shots {
  protected:
    Zone_Label_Shots() : Main_Scene_Shots("zone_label_shots") {}
};

// Where a world point lands in the picture, pixels from the top left.
engine::vec2 On_Screen(const glm::mat4& view_proj, const engine::Image_Data& img, vec3 p) {
    const vec4 clip = view_proj * vec4(p, 1.0f);
    const vec3 ndc = vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * img.Width, (0.5f - ndc.y * 0.5f) * img.Height};
}

// The label as the picture shows it, straightened back to the sprite's own grid (its image's
// left edge at the label's local +X, as the renderer lays sprites out), and how near each pixel
// is to the label's tinted fill: the glyphs' white times the tint.
Mask Straightened_Fill(const engine::Sprite_Renderer& label, const glm::mat4& view_proj,
                       const engine::Image_Data& img, int width, int height) {
    Mask fill(width, height);
    const vec3 tint = vec3(label.Color) * 255.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const vec3 local{label.Size.x * (0.5f - u), label.Size.y * (0.5f - v), 0.0f};
            const engine::vec2 s = On_Screen(view_proj, img, label.Transform().Transform_Point(local));
            const int px = std::clamp(static_cast<int>(s.x), 0, img.Width - 1);
            const int py = std::clamp(static_cast<int>(s.y), 0, img.Height - 1);
            const auto* p = &img.Rgba[(static_cast<size_t>(py) * img.Width + px) * 4];
            const float off = glm::length(vec3(p[0], p[1], p[2]) - tint);
            fill.At(x, y) = std::clamp(1.0f - off / 90.0f, 0.0f, 1.0f);
        }
    return fill;
}

}  // namespace

TEST_F(Zone_Label_Shots, EveryLabelOnTheRowReadsAsItsNumber) {
    for (int i = 0; i < 600 && !(Quorv::Game_Control && Quorv::Game_Control->Playing); ++i) Step(1);
    ASSERT_TRUE(Quorv::Game_Control->Playing) << "the first level did not start";
    Step(30);  // the cover fades off
    // The view of the row only: no counters or hints over it, and the enemy, who waits in
    // front of the first zone, out of the way.
    Quorv::UI_Control->Game_Screen->Hide();
    Quorv::UI_Control->Tutorial_Elements->Hide_Swipe_Freely();
    Quorv::Level_Control->Level_Elements->Final_Enemy->Game_Object().Set_Active(false);
    FinishLine_Controller& row = *Quorv::Level_Control->Level_Elements->FinishLine_Controller;
    ASSERT_EQ(row.Final_Multiplers.size(), 10u);
    std::vector<const engine::Sprite_Renderer*> labels;
    for (const Final_Multipler* zone : row.Final_Multiplers)
        labels.push_back(zone->Game_Object().Get_Component_In_Children<engine::Sprite_Renderer>());
    ASSERT_TRUE(std::ranges::none_of(labels, [](auto* l) { return l == nullptr; }));

    // Behind the first zone and above it, looking up the row: the finish view's side of it.
    const vec3 first = labels.front()->Transform().Position(), last = labels.back()->Transform().Position();
    // In the main scene, where the view's camera is chosen.
    engine::Object& eye = world_->Create_Object("Zone_Row_View");
    engine::Camera& camera = eye.Add_Component<engine::Camera>();
    camera.Depth = 1000;
    camera.Draw_Sky = true;
    const vec3 along = glm::normalize(last - first);
    eye.Transform().Set_Position(first - along * 12.0f + vec3(0.0f, 30.0f, 0.0f));
    eye.Transform().Look_At(glm::mix(first, last, 0.5f));
    Step(2);

    std::string error;
    const auto font = engine::UI_Font::Load_Default(
        error, fs::path(RUNNER_SOURCE_ASSETS_DIR) / "fonts" / "DejaVuSans-Bold.ttf");
    ASSERT_TRUE(font) << error;
    const std::vector<Candidate> candidates = Candidates(*font);

    // Each shot beside what the reader made of its labels (<name>_read.png: the labels
    // straightened, white where the picture shows a label's fill colour, x1 to x10 by rows).
    auto read_row = [&](const std::string& name) {
        const engine::Image_Data img = Shot(name);
        const float aspect = float(img.Width) / float(img.Height);
        const glm::mat4 view_proj = camera.Projection_Matrix(aspect) * camera.View_Matrix();
        constexpr int W = 256, H = 128;
        engine::Image_Data sheet{2 * W, 5 * H, std::vector<std::uint8_t>(size_t{10} * W * H * 4)};
        for (size_t k = 0; k < labels.size(); ++k) {
            const std::string text = "x" + std::to_string(k + 1);
            for (float sx : {-0.5f, 0.5f})
                for (float sy : {-0.5f, 0.5f}) {
                    const vec3 corner = labels[k]->Transform().Transform_Point(
                        {labels[k]->Size.x * sx, labels[k]->Size.y * sy, 0.0f});
                    const engine::vec2 s = On_Screen(view_proj, img, corner);
                    EXPECT_TRUE(s.x >= 0 && s.x < img.Width && s.y >= 0 && s.y < img.Height)
                        << name << ": " << text << " runs out of the picture";
                }
            const Mask fill = Straightened_Fill(*labels[k], view_proj, img, W, H);
            EXPECT_EQ(Read_Text(candidates, fill), text) << name;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const size_t at = ((static_cast<size_t>(k / 2) * H + y) * 2 * W + (k % 2) * W + x) * 4;
                    const auto v = static_cast<std::uint8_t>(fill.At(x, y) * 255.0f);
                    sheet.Rgba[at] = sheet.Rgba[at + 1] = sheet.Rgba[at + 2] = v;
                    sheet.Rgba[at + 3] = 255;
                }
        }
        std::string e;
        EXPECT_TRUE(engine::Write_Png(fs::path(RUNNER_ARTEFACT_DIR) / (name + "_read.png"), sheet, e)) << e;
    };
    read_row("zone_labels_rest");
    // Every pad flashed, as the knocked-away enemy leaves the row; the punches settle first.
    for (Final_Multipler* zone : row.Final_Multiplers) zone->Enter_MultiplerZone();
    Step(30);
    read_row("zone_labels_flashed");
}
