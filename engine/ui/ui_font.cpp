/*
 * Bakes a TrueType font into one atlas texture and lays out text as textured quads from it.
 * Loading runs from a file or memory block through the font check, then stb_truetype packs the
 * glyphs, whose metrics are stored in pixels at bake_size_. Layout and Line_Width scale those
 * metrics to the wanted size, so one atlas serves every font size. Both read text through
 * Next_Codepoint and Find, which put '?' in place of what cannot be decoded or was not baked.
 */
#include "engine/ui/ui_font.h"

#include <algorithm>

#include "engine/core/resource_file.h"
#include "engine/ui/ui_font_check.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
// stb_truetype's asserts check its rasterizer's arithmetic and trip on a glyph drawn outside
// the box its header claims, which it clips safely without them, as release builds do. The
// table faults its asserts stop (cmap format 2, components placed by point numbers) are
// refused by the font check first.
#define STBTT_assert(x) ((void)sizeof(x))
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

std::span<const std::string_view> Enum_Names(UI_Text_Anchor) {
    static constexpr std::string_view names[] = {"Upper_Left",  "Upper_Center",  "Upper_Right",
                                                 "Middle_Left", "Middle_Center", "Middle_Right",
                                                 "Lower_Left",  "Lower_Center",  "Lower_Right"};
    return names;
}

namespace {

constexpr int Atlas_Size = 1024;
constexpr int Atlas_Padding = 2;
// Printable ASCII and Latin-1.
constexpr Font_Bake_Plan::Range Baked_Ranges[] = {{32, 95}, {160, 96}};

const char* const Default_Font_Paths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
    "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
};

// Next codepoint of UTF-8 text; malformed bytes read as '?'.
unsigned Next_Codepoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // The lead byte keeps fewer bits the longer the sequence: for C3 A9 extra is 1, the mask 0x1F
    // leaves 3, and (3 << 6) | 0x29 gives E9, the letter é.
    unsigned cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as the start of a new
        // character.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

// Tries the preferred path first, then the fixed list, and stops at the first font that loads. An
// error text does not mean failure: with a font returned, it lists the files that were present but
// refused.
std::optional<UI_Font> UI_Font::Load_Default(std::string& error, const std::filesystem::path& preferred) {
    std::string tried, refused;
    auto attempt = [&](const std::filesystem::path& p) -> std::optional<UI_Font> {
        if (p.empty()) return std::nullopt;
        std::error_code ec;
        // Only a file known to be absent is skipped here. When the check itself fails, Load runs
        // and supplies the reason.
        if (!std::filesystem::exists(p, ec) && !ec) {
            tried += (tried.empty() ? "" : ", ") + p.generic_string();
            return std::nullopt;
        }
        // A font that is there but cannot be used is worth saying even when the next one works.
        std::string e;
        auto f = Load(p, e);
        if (!f) {
            tried += (tried.empty() ? "" : ", ") + e;
            refused += (refused.empty() ? "" : "; ") + e;
        }
        return f;
    };
    std::optional<UI_Font> font = attempt(preferred);
    for (const char* p : Default_Font_Paths) {
        if (font) break;
        font = attempt(p);
    }
    error = font ? refused : "no UI font found (install fonts-dejavu-core); tried: " + tried;
    return font;
}

std::optional<UI_Font> UI_Font::Load(const std::filesystem::path& file, std::string& error) {
    const auto bytes = Read_Resource_File(file, Font_File_Limit, error);
    if (!bytes) return std::nullopt;
    return Load_From_Memory({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()},
                            file.generic_string(), error);
}

std::optional<UI_Font> UI_Font::Load_From_Memory(std::span<const std::uint8_t> bytes, std::string_view name,
                                                 std::string& error) {
    const std::string shown = "font \"" + std::string(name) + "\": ";
    // Callers holding bytes of their own do not pass through Load's size limit, so it is applied
    // here as well.
    if (bytes.size() > Font_File_Limit) {
        error = shown + "larger than the limit of " + std::to_string(Font_File_Limit) + " bytes";
        return std::nullopt;
    }
    UI_Font font;
    // stb_truetype believes every offset in the file; nothing reaches it unchecked.
    const std::string damage = Check_Font_For_Baking(bytes, {.Ranges = Baked_Ranges,
                                                             .Em_Pixels = font.bake_size_,
                                                             .Atlas_Size = Atlas_Size,
                                                             .Padding = Atlas_Padding});
    if (!damage.empty()) {
        error = shown + damage;
        return std::nullopt;
    }
    const unsigned char* data = bytes.data();
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data, 0)) {
        error = shown + "is not a TrueType font";
        return std::nullopt;
    }
    // Scales by the em square, the same measure STBTT_POINT_SIZE selects for packing below, so
    // line metrics and glyphs agree.
    const float px_scale = stbtt_ScaleForMappingEmToPixels(&info, font.bake_size_);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font.ascent_ = float(ascent) * px_scale;
    // Descent is normally negative, being below the baseline, which is why Layout subtracts it.
    font.descent_ = float(descent) * px_scale;
    font.line_gap_ = float(gap) * px_scale;

    std::vector<unsigned char> alpha(static_cast<size_t>(Atlas_Size) * Atlas_Size);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, alpha.data(), Atlas_Size, Atlas_Size, 0, Atlas_Padding, nullptr)) {
        error = shown + "cannot start the glyph atlas";
        return std::nullopt;
    }
    stbtt_packedchar ascii[95], latin[96];
    // The arrays above and the copy loops below use these counts as literals, so changing a range
    // must stop the build here.
    static_assert(Baked_Ranges[0].Count == 95 && Baked_Ranges[1].Count == 96);
    stbtt_pack_range ranges[2] = {};
    stbtt_packedchar* chars[2] = {ascii, latin};
    for (int r = 0; r < 2; ++r) {
        ranges[r].font_size = STBTT_POINT_SIZE(font.bake_size_);
        ranges[r].first_unicode_codepoint_in_range = Baked_Ranges[r].First;
        ranges[r].num_chars = Baked_Ranges[r].Count;
        ranges[r].chardata_for_range = chars[r];
    }
    const int packed = stbtt_PackFontRanges(&pack, data, 0, ranges, 2);
    // Ends the packing before the result is tested, so the packer's memory is released on failure
    // too.
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = shown + "glyphs do not fit the atlas";
        return std::nullopt;
    }
    // Indexed directly by codepoint. The slots outside both ranges, such as 127 to 159, are never
    // filled.
    font.glyphs_.resize(256);
    auto take = [&](const stbtt_packedchar& pc, unsigned cp) {
        Glyph& g = font.glyphs_[cp];
        // Atlas pixels become 0..1 texture coordinates: pixel 512 of 1024 is 0.5.
        g.Uv_Min = vec2(pc.x0, pc.y0) / float(Atlas_Size);
        g.Uv_Max = vec2(pc.x1, pc.y1) / float(Atlas_Size);
        g.Offset = vec2(pc.xoff, pc.yoff);
        g.Size = vec2(pc.xoff2 - pc.xoff, pc.yoff2 - pc.yoff);
        g.Advance = pc.xadvance;
    };
    for (unsigned i = 0; i < 95; ++i) take(ascii[i], 32 + i);
    for (unsigned i = 0; i < 96; ++i) take(latin[i], 160 + i);

    font.atlas_.Width = Atlas_Size;
    font.atlas_.Height = Atlas_Size;
    font.atlas_.Rgba.resize(alpha.size() * 4);
    // White everywhere with coverage in alpha lets a tint set the text colour, and filtering at
    // glyph edges blends in no dark fringe.
    for (size_t i = 0; i < alpha.size(); ++i) {
        font.atlas_.Rgba[i * 4 + 0] = 255;
        font.atlas_.Rgba[i * 4 + 1] = 255;
        font.atlas_.Rgba[i * 4 + 2] = 255;
        font.atlas_.Rgba[i * 4 + 3] = alpha[i];
    }
    return font;
}

// Needs a baked font, since the fallback reads the '?' slot. The advance test sends unfilled slots
// to that fallback but keeps the space, which has an advance and nothing to draw.
const UI_Font::Glyph& UI_Font::Find(unsigned cp) const {
    if (cp < glyphs_.size() && (glyphs_[cp].Advance > 0.0f)) return glyphs_[cp];
    return glyphs_['?'];
}

// Width of the widest line, split at newlines only and never wrapped; trailing spaces count.
float UI_Font::Line_Width(std::string_view s, float font_size) const {
    const float scale = font_size / bake_size_;
    float w = 0.0f, best = 0.0f;
    for (size_t i = 0; i < s.size();) {
        const unsigned cp = Next_Codepoint(s, i);
        if (cp == '\n') {
            best = std::max(best, w);
            w = 0.0f;
            continue;
        }
        w += Find(cp).Advance * scale;
    }
    return std::max(best, w);
}

// Works in two passes: lines are first stacked downward from y = 0 while their quads are
// collected, then the whole block is shifted to its vertical place, which needs the final line
// count. Returns that count. Wrapping is greedy, and text too tall for the rectangle runs past it.
int UI_Font::Layout(std::string_view s, const UI_Rect& rect, const UI_Text_Layout_Options& o,
                    std::vector<UI_Glyph_Quad>& out) const {
    out.clear();
    if (glyphs_.empty() || s.empty()) return 0;
    const float scale = o.Font_Size / bake_size_;
    const float line_height = (ascent_ - descent_ + line_gap_) * scale * o.Line_Spacing;
    const float width = rect.Width();
    // The anchors run row by row, three to a row: Middle_Right is 5, giving column 2 and row 1.
    // Columns 0, 1 and 2 then become align_x 0, 0.5 and 1.
    const int column = static_cast<int>(o.Alignment) % 3;
    const int row = static_cast<int>(o.Alignment) / 3;
    const float align_x = column * 0.5f;

    int lines = 0;
    float x = 0.0f, line_width = 0.0f;
    // Places the top of the first line at y = 0.
    float baseline = -ascent_ * scale;
    size_t line_start = 0;
    auto finish_line = [&] {
        // Shares out the unused width: in a rectangle 200 wide, a centred line of 120 moves right
        // by 40. An overlong line gives a negative share and spills over both sides when centred.
        const float dx = rect.Min.x + (width - line_width) * align_x;
        for (size_t k = line_start; k < out.size(); ++k) {
            out[k].Rect.Min.x += dx;
            out[k].Rect.Max.x += dx;
        }
        ++lines;
        baseline -= line_height;
        x = 0.0f;
        line_width = 0.0f;
        line_start = out.size();
    };
    size_t i = 0;
    while (i < s.size()) {
        size_t peek = i;
        const unsigned cp = Next_Codepoint(s, peek);
        if (cp == '\n') {
            finish_line();
            i = peek;
            continue;
        }
        if (cp == ' ' || cp == '\t') {
            // When wrapping, spaces at the start of any line but the first are dropped, so a
            // wrapped line begins flush with its word.
            if (x > 0.0f || lines == 0 || !o.Wrap)
                x += Find(' ').Advance * scale * (cp == '\t' ? 4.0f : 1.0f);
            i = peek;
            continue;
        }
        // A word: measure it, wrap before it if it does not fit, then place it.
        size_t end = i;
        float word = 0.0f;
        while (end < s.size()) {
            size_t next = end;
            const unsigned c = Next_Codepoint(s, next);
            if (c == ' ' || c == '\t' || c == '\n') break;
            word += Find(c).Advance * scale;
            end = next;
        }
        // With 70 used of 100, a word of 40 would reach 110 and moves to the next line. The x > 0
        // test leaves a word wider than the rectangle whole on its own line, with no empty line
        // before it.
        if (o.Wrap && x > 0.0f && x + word > width) finish_line();
        while (i < end) {
            const Glyph& g = Find(Next_Codepoint(s, i));
            if (g.Size.x > 0.0f && g.Size.y > 0.0f) {
                UI_Glyph_Quad q;
                // Glyph offsets grow downward from the baseline while the canvas grows upward, so
                // y is negated and top and bottom trade places. An Offset.y of -20 with a height
                // of 20 spans baseline to baseline + 20 at scale 1.
                q.Rect.Min = vec2(x + g.Offset.x * scale, baseline - (g.Offset.y + g.Size.y) * scale);
                q.Rect.Max = vec2(x + (g.Offset.x + g.Size.x) * scale, baseline - g.Offset.y * scale);
                q.Uv_Min = g.Uv_Min;
                q.Uv_Max = g.Uv_Max;
                out.push_back(q);
            }
            x += g.Advance * scale;
        }
        // Set after words only, so trailing spaces do not push aligned text off its place.
        line_width = x;
    }
    // Closes the last line. A final newline has already closed its own, so "a\n" counts as one
    // line, not two.
    if (x > 0.0f || line_start < out.size() || lines == 0) finish_line();
    // Vertical placement of the block of lines.
    const float block = float(lines - 1) * line_height + (ascent_ - descent_) * scale;
    float top = rect.Max.y;
    if (row == 1) top = rect.Center().y + block * 0.5f;
    if (row == 2) top = rect.Min.y + block;
    for (UI_Glyph_Quad& q : out) {
        q.Rect.Min.y += top;
        q.Rect.Max.y += top;
    }
    return lines;
}

}  // namespace engine
