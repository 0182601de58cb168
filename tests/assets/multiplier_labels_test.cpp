// The multiplier zones' labels read as their numbers: each glyph of every shipped label is told
// apart, by shape, against the game's own font rasterised here by the engine (not by the tool
// that drew the labels), with every digit, the "x", and each one's mirror, flip and half turn
// (a reversed "3", an upside-down "7", a "6" turned into a "9") among the candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image_loader.h"
#include "engine/ui/ui_font.h"
#include "game/gameplay/finishline_controller.h"
#include "tests/glyph_reading.h"

namespace {

namespace fs = std::filesystem;

using namespace test::glyphs;

// The label's white glyphs (how white a pixel is between the label's darkest ink and white,
// times its cover), cut at the empty columns between them.
std::vector<Mask> Label_Glyphs(const engine::Image_Data& img) {
    Mask fill(img.Width, img.Height);
    int darkest = 255;
    for (size_t i = 0; i + 3 < img.Rgba.size(); i += 4)
        if (img.Rgba[i + 3] > 200) darkest = std::min<int>(darkest, img.Rgba[i + 1]);
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            const auto* p = &img.Rgba[(static_cast<size_t>(y) * img.Width + x) * 4];
            const float white =
                std::clamp(float(p[1] - darkest) / float(std::max(1, 255 - darkest)), 0.0f, 1.0f);
            fill.At(x, y) = white * p[3] / 255.0f;
        }
    return Split_Glyphs(fill);
}

}  // namespace

TEST(Multiplier_Labels, EachGlyphOfEveryLabelReadsAsItsOwnCharacterInTheGamesFont) {
    std::string error;
    const auto font = engine::UI_Font::Load_Default(
        error, fs::path(RUNNER_SOURCE_ASSETS_DIR) / "fonts" / "DejaVuSans-Bold.ttf");
    ASSERT_TRUE(font) << error;
    const std::vector<Candidate> candidates = Candidates(*font);
    auto upright = [&](char c) -> const Mask& {
        return std::find_if(candidates.begin(), candidates.end(),
                            [c](const Candidate& k) { return k.Name == std::string(1, c); })
            ->Grid;
    };

    std::vector<std::string> errors;
    const auto sprites =
        engine::Load_Sprites(fs::path(RUNNER_SOURCE_ASSETS_DIR) / Multiplier_Sprite_Folder, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(sprites.size(), 10u);
    for (size_t k = 0; k < sprites.size(); ++k) {
        const std::string text = "x" + std::to_string(k + 1);
        ASSERT_EQ(sprites[k].Name, text) << "the zones take the labels in this order";
        const std::vector<Mask> glyphs = Label_Glyphs(sprites[k].Image);
        ASSERT_EQ(glyphs.size(), text.size()) << text << ": glyphs apart";
        std::string read;
        for (size_t g = 0; g < glyphs.size(); ++g) {
            const Mask& right = upright(text[g]);
            const float own = Overlap(glyphs[g], right);
            EXPECT_GT(own, 0.85f) << text << ": glyph " << g << " is not the font's '" << text[g] << "'";
            float slack = 1.0f, closest = 0.0f;
            const Candidate* rival = nullptr;
            for (const Candidate& c : candidates) {
                const float s = Overlap(glyphs[g], c.Grid);
                if (c.Name.size() == 1 && c.Upright == text[g]) continue;
                // Clearly closer to its own glyph than to any other: by at least half of what
                // sets the two shapes apart (a glyph only a little nearer itself than another
                // digit or a reversed one reads as either on the pad).
                const float margin = own - s - 0.5f * (1.0f - Overlap(c.Grid, right));
                if (margin < slack) slack = margin, closest = s, rival = &c;
            }
            EXPECT_GT(slack, 0.0f) << text << ": glyph " << g << " reads almost as well as '" << rival->Name
                                   << "' (" << own << " against " << closest << ")";
            read += Read_Glyph(candidates, glyphs[g]);
        }
        EXPECT_EQ(read, text);
    }
}
