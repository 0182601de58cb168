#pragma once
// A TrueType font rasterised once into a glyph atlas (white, coverage in alpha), and
// the text layout used by UI_Text. Printable ASCII and Latin-1 are baked; other
// characters draw as '?'.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

enum class UI_Text_Anchor {
    Upper_Left,
    Upper_Center,
    Upper_Right,
    Middle_Left,
    Middle_Center,
    Middle_Right,
    Lower_Left,
    Lower_Center,
    Lower_Right
};
std::span<const std::string_view> Enum_Names(UI_Text_Anchor);

struct UI_Glyph_Quad {
    UI_Rect Rect;  // local canvas units
    vec2 Uv_Min;   // top-left in the atlas
    vec2 Uv_Max;
};

struct UI_Text_Layout_Options {
    float Font_Size = 40.0f;  // canvas units per em
    UI_Text_Anchor Alignment = UI_Text_Anchor::Middle_Center;
    bool Wrap = true;
    float Line_Spacing = 1.0f;
};

class UI_Font {
  public:
    // The preferred font, else the first of the usual DejaVu Sans Bold places that holds a
    // usable one. None when there is none (the error names every path tried and why); with
    // a font, error holds why any font before it was refused (empty when none was).
    static std::optional<UI_Font> Load_Default(std::string& error,
                                               const std::filesystem::path& preferred = {});
    // A regular file of at most Font_File_Limit bytes.
    static std::optional<UI_Font> Load(const std::filesystem::path& file, std::string& error);
    // A damaged font is refused with the reason; name is for the error.
    static std::optional<UI_Font> Load_From_Memory(std::span<const std::uint8_t> bytes, std::string_view name,
                                                   std::string& error);

    const Image_Data& Atlas() const { return atlas_; }
    float Bake_Size() const { return bake_size_; }
    // Lays text out in rect (local canvas units); glyph quads go to out (cleared first).
    // Returns the number of lines.
    int Layout(std::string_view utf8, const UI_Rect& rect, const UI_Text_Layout_Options& options,
               std::vector<UI_Glyph_Quad>& out) const;
    // Width of one line of text at a size, in canvas units.
    float Line_Width(std::string_view utf8, float font_size) const;

    struct Glyph {
        vec2 Uv_Min{0.0f}, Uv_Max{0.0f};
        vec2 Offset{0.0f};  // from the pen on the baseline to the bitmap's top-left, pixels (y down)
        vec2 Size{0.0f};    // bitmap size, pixels
        float Advance = 0.0f;
    };

  private:
    const Glyph& Find(unsigned codepoint) const;
    Image_Data atlas_;
    std::vector<Glyph> glyphs_;  // codepoints 0..255; unbaked have zero size
    float bake_size_ = 64.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, line_gap_ = 0.0f;  // pixels at the bake size
};

}  // namespace engine
