#pragma once
// Checks a TrueType font before stb_truetype bakes glyphs from it. stb_truetype trusts every
// offset and count in the file; this walks the same tables the same way for the characters we
// bake, so that a damaged or hostile font is refused with a reason instead of being read out
// of bounds.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

struct Font_Bake_Plan {
    struct Range {
        int First = 0;  // codepoint
        int Count = 0;
    };
    std::span<const Range> Ranges;
    float Em_Pixels = 64.0f;  // the size glyphs are baked at
    int Atlas_Size = 1024;    // pixels a side
    int Padding = 0;          // pixels between glyphs in the atlas
};

// Empty when stb_truetype may read the font as planned (stbtt_InitFont, stbtt_GetFontVMetrics,
// stbtt_ScaleForMappingEmToPixels, stbtt_PackFontRanges without oversampling); otherwise why not.
std::string Check_Font_For_Baking(std::span<const std::uint8_t> font, const Font_Bake_Plan& plan);

}  // namespace engine
