/*
 * Walks a font's bytes along the paths stb_truetype would take and returns the first reason to
 * refuse it, or an empty string. A Checker, built for one call, first reads the tables and keeps
 * their regions, counts and glyph offsets; each stage relies on fields the one before it filled
 * in. Then every planned character is mapped to a glyph, the glyph's outline is checked through
 * its components, and its box and point count are held against the plan and a fixed budget. A
 * failing step stores its reason in error_ and returns false, which its callers pass straight up.
 */
#include "engine/ui/ui_font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
namespace {

// Composite glyphs are built from others; stb_truetype follows them without a limit.
constexpr int Max_Component_Depth = 8;
// Points stb_truetype may hold for all the glyphs we bake: far above any real font, low
// enough that baking a hostile one still takes a moment only.
constexpr std::uint64_t Max_Baked_Points = 1u << 18;
// stb_truetype stores composite points as 16-bit integers; beyond this the conversion breaks.
constexpr double Max_Coordinate = 32000.0;

// A stretch of the file; every read names the stretch it must stay inside.
struct Region {
    // Absolute file offsets, End excluded. End must not be below Begin, since Size subtracts
    // unsigned values.
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Size() const { return End - Begin; }
};

// What is remembered per glyph, so one shared by many characters or composites is walked once.
// Checking marks a glyph whose components are still being followed.
struct Glyph_Facts {
    enum class State : std::uint8_t { Unseen, Checking, Done } Seen = State::Unseen;
    int Height = 0;            // levels of components below it
    double Bound = 0.0;        // largest coordinate magnitude of its points
    std::uint64_t Points = 0;  // what stb_truetype allocates for its shape
};

// Pads to at least four digits, so 65 gives U+0041. Even eight hex digits fit in the buffer.
std::string Hex(unsigned codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", codepoint);
    return text;
}

class Checker {
  public:
    // Keeps a view only, so the font bytes must outlive the checker.
    explicit Checker(std::span<const std::uint8_t> font) : font_(font) {}

    std::string Run(const Font_Bake_Plan& plan) {
        // The order matters: Directory sets the table regions, Head_And_Metrics the glyph count
        // and loca format that Locations needs, and Character_Map leaves map_ ready for Glyph_For.
        if (!Directory() || !Head_And_Metrics() || !Locations() || !Character_Map()) return error_;
        glyphs_.assign(glyph_count_, {});
        std::uint64_t points = 0;
        // Pixels per font unit; 64 pixels over 2048 units gives 0.03125. Head_And_Metrics has
        // already ruled out a zero divisor.
        const float scale = plan.Em_Pixels / static_cast<float>(units_per_em_);
        for (const Font_Bake_Plan::Range& range : plan.Ranges) {
            for (int k = 0; k < range.Count; ++k) {
                const unsigned codepoint = static_cast<unsigned>(range.First + k);
                std::uint32_t glyph = 0;
                if (!Glyph_For(codepoint, glyph)) return error_;
                // This also guards the indexing of glyphs_ and locations_ below. An unmapped
                // character arrives as glyph 0, which is checked like the others.
                if (glyph >= glyph_count_)
                    return Hex(codepoint) + " maps to glyph " + std::to_string(glyph) + ", past the font's " +
                           std::to_string(glyph_count_) + " glyphs";
                // A glyph already Done, perhaps as a component, needs no new depth check here: it
                // passed at some depth of 0 or more, and 0 is the easiest case.
                if (glyphs_[glyph].Seen != Glyph_Facts::State::Done && !Check_Glyph(glyph, 0)) return error_;
                if (!Fits_Atlas(glyph, scale, plan)) return error_;
                // Each character's glyph is drawn on its own, also when characters share one.
                points += glyphs_[glyph].Points;
                if (points > Max_Baked_Points)
                    return "the glyphs to bake hold more than " + std::to_string(Max_Baked_Points) +
                           " points";
            }
        }
        return {};
    }

  private:
    // Returns false so that a check can record its reason and leave in one statement.
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }
    // Compares n with the bytes left instead of adding it to at, so a huge length cannot wrap
    // around. In a region 100 to 110, 4 bytes at 108 fail because 2 are left; 0 bytes at 110 pass.
    bool Inside(Region r, std::size_t at, std::size_t n) const {
        return at >= r.Begin && at <= r.End && n <= r.End - at;
    }
    // The readers give nothing when the read would leave the region. Callers dereference the
    // result directly only where an earlier size check already covers it.
    std::optional<std::uint8_t> U8(Region r, std::size_t at) const {
        if (!Inside(r, at, 1)) return std::nullopt;
        return font_[at];
    }
    // Font numbers are big-endian: bytes 1 and 2 read as 258.
    std::optional<std::uint16_t> U16(Region r, std::size_t at) const {
        if (!Inside(r, at, 2)) return std::nullopt;
        return static_cast<std::uint16_t>(font_[at] << 8 | font_[at + 1]);
    }
    std::optional<std::int16_t> S16(Region r, std::size_t at) const {
        const auto v = U16(r, at);
        if (!v) return std::nullopt;
        return static_cast<std::int16_t>(*v);
    }
    // Each byte is widened before shifting, because a byte of 128 or more shifted by 24 would not
    // fit in an int.
    std::optional<std::uint32_t> U32(Region r, std::size_t at) const {
        if (!Inside(r, at, 4)) return std::nullopt;
        return std::uint32_t{font_[at]} << 24 | std::uint32_t{font_[at + 1]} << 16 |
               std::uint32_t{font_[at + 2]} << 8 | std::uint32_t{font_[at + 3]};
    }
    Region Whole() const { return {0, font_.size()}; }

    // The table directory, and the tables stb_truetype reads: the first entry of each tag, as
    // it takes them. An offset of 0 reads as a missing table to it.
    bool Directory() {
        // These 12 bytes are the fixed header, and they cover the unchecked signature reads and
        // the table count below.
        if (font_.size() < 12)
            return Fail("too short for a font (" + std::to_string(font_.size()) + " bytes)");
        // Reads four bytes without a check, so the caller must know they exist: the header test
        // covers offset 0, the directory test covers the entries.
        const auto tag = [&](std::size_t at, const char* t) {
            return font_[at] == std::uint8_t(t[0]) && font_[at + 1] == std::uint8_t(t[1]) &&
                   font_[at + 2] == std::uint8_t(t[2]) && font_[at + 3] == std::uint8_t(t[3]);
        };
        if (tag(0, "ttcf")) return Fail("is a font collection; only single fonts are read");
        // A font marked OTTO passes here, but is still refused further down unless it has a glyf
        // table.
        const bool sfnt = (font_[0] == 0 && font_[1] == 1 && font_[2] == 0 && font_[3] == 0) ||
                          (font_[0] == '1' && font_[1] == 0 && font_[2] == 0 && font_[3] == 0) ||
                          tag(0, "typ1") || tag(0, "OTTO") || tag(0, "true");
        if (!sfnt) return Fail("is not a TrueType font");
        const std::size_t tables = *U16(Whole(), 4);
        // Each directory entry takes 16 bytes, so 10 tables need a file of at least 172 bytes.
        if (!Inside(Whole(), 12, tables * 16))
            return Fail("its table directory of " + std::to_string(tables) + " tables runs past the end");
        // Fills out from the first entry with this tag and stops there, even when that entry is
        // bad; a later duplicate is not tried.
        const auto find = [&](const char* name, Region& out) {
            for (std::size_t i = 0; i < tables; ++i) {
                const std::size_t entry = 12 + 16 * i;
                if (!tag(entry, name)) continue;
                const std::uint32_t offset = *U32(Whole(), entry + 8), length = *U32(Whole(), entry + 12);
                if (offset == 0) return Fail(std::string("its ") + name + " table is at offset 0");
                if (!Inside(Whole(), offset, length))
                    return Fail(std::string("its ") + name + " table (" + std::to_string(length) +
                                " bytes at " + std::to_string(offset) + ") runs past the end of the file (" +
                                std::to_string(font_.size()) + " bytes)");
                // The sum is made in size_t, and Inside has just shown that it stays within the
                // file.
                out = {offset, std::size_t{offset} + length};
                return true;
            }
            // Without glyf stb_truetype reads CFF outlines, which it does not check at all.
            return Fail(std::string("has no ") + name + " table" +
                        (std::string_view(name) == "glyf" ? " (only TrueType outlines are read)" : ""));
        };
        return find("head", head_) && find("hhea", hhea_) && find("maxp", maxp_) && find("hmtx", hmtx_) &&
               find("cmap", cmap_) && find("loca", loca_) && find("glyf", glyf_);
    }

    // Does no comparison itself; it only words the failure after the caller has found the table
    // too small.
    bool Too_Short(const char* name, Region r, std::size_t need) {
        return Fail(std::string("its ") + name + " table is " + std::to_string(r.Size()) +
                    " bytes, fewer than " + std::to_string(need));
    }

    bool Head_And_Metrics() {
        // Covers the fixed offsets read below, 18 for units per em and 50 for the loca format,
        // which is why those reads are dereferenced untested.
        if (head_.Size() < 54) return Too_Short("head", head_, 54);
        units_per_em_ = *U16(head_, head_.Begin + 18);
        if (units_per_em_ < 16 || units_per_em_ > 16384)
            return Fail("its units per em (" + std::to_string(units_per_em_) + ") are outside 16 to 16384");
        long_loca_ = *U16(head_, head_.Begin + 50);
        if (long_loca_ > 1) return Fail("its loca format " + std::to_string(long_loca_) + " is unknown");
        if (hhea_.Size() < 36) return Too_Short("hhea", hhea_, 36);
        if (maxp_.Size() < 6) return Too_Short("maxp", maxp_, 6);
        glyph_count_ = *U16(maxp_, maxp_.Begin + 4);
        if (glyph_count_ == 0) return Fail("has no glyphs");
        // Glyphs past the long metrics keep the last advance and have a side bearing each.
        const std::size_t long_metrics = *U16(hhea_, hhea_.Begin + 34);
        if (long_metrics == 0) return Fail("its hhea table counts no horizontal metrics");
        // A long metric takes 4 bytes and a lone side bearing 2, so 3 long metrics for 5 glyphs
        // need 12 + 4 = 16 bytes. With more long metrics than glyphs, only one per glyph is
        // required.
        const std::size_t need = long_metrics <= glyph_count_
                                     ? 4 * long_metrics + 2 * (glyph_count_ - long_metrics)
                                     : 4 * std::size_t{glyph_count_};
        if (hmtx_.Size() < need)
            return Fail("its hmtx table is " + std::to_string(hmtx_.Size()) + " bytes, fewer than the " +
                        std::to_string(need) + " its " + std::to_string(long_metrics) + " metrics for " +
                        std::to_string(glyph_count_) + " glyphs need");
        return true;
    }

    bool Locations() {
        const std::size_t entry = long_loca_ ? 4 : 2;
        // One entry more than there are glyphs, since a glyph ends where the next one starts. 100
        // glyphs in the short format need 202 bytes.
        const std::size_t need = (std::size_t{glyph_count_} + 1) * entry;
        if (loca_.Size() < need) return Too_Short("loca", loca_, need);
        locations_.resize(std::size_t{glyph_count_} + 1);
        for (std::size_t g = 0; g < locations_.size(); ++g) {
            const std::size_t at = loca_.Begin + g * entry;
            // The short format stores half the offset: an entry of 50 means byte 100 of glyf.
            locations_[g] = long_loca_ ? *U32(loca_, at) : std::uint32_t{*U16(loca_, at)} * 2;
            // An offset equal to the size is allowed, as it can mark the end of the last glyph.
            if (locations_[g] > glyf_.Size())
                return Fail("its loca entry " + std::to_string(g) + " (" + std::to_string(locations_[g]) +
                            ") is past the end of glyf (" + std::to_string(glyf_.Size()) + " bytes)");
            // Offsets that never decrease keep the size of a glyph's region from wrapping below
            // zero. Two equal neighbours make an empty glyph.
            if (g > 0 && locations_[g] < locations_[g - 1])
                return Fail("its loca entry " + std::to_string(g) + " goes back before the one before it");
        }
        return true;
    }

    // The subtable stb_truetype picks: the last Unicode one (platform 0, or 3 with encoding
    // 1 or 10), in one of the formats it reads, whole inside cmap by its own length.
    bool Character_Map() {
        const auto count = U16(cmap_, cmap_.Begin + 2);
        if (!count || !Inside(cmap_, cmap_.Begin + 4, std::size_t{*count} * 8))
            return Fail("its cmap table is too short for its encoding records");
        std::optional<std::uint32_t> chosen;
        for (std::size_t i = 0; i < *count; ++i) {
            const std::size_t record = cmap_.Begin + 4 + 8 * i;
            const std::uint16_t platform = *U16(cmap_, record), encoding = *U16(cmap_, record + 2);
            // There is no break, so a later matching record replaces an earlier one.
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
                chosen = *U32(cmap_, record + 4);
        }
        if (!chosen) return Fail("has no Unicode character map");
        // The offset counts from the start of cmap. Four bytes must remain for the format and the
        // 16-bit length read next.
        if (*chosen >= cmap_.Size() || cmap_.Size() - *chosen < 4)
            return Fail("its character map at " + std::to_string(*chosen) + " is past the end of cmap (" +
                        std::to_string(cmap_.Size()) + " bytes)");
        const std::size_t at = cmap_.Begin + *chosen;
        map_format_ = *U16(cmap_, at);
        std::size_t length = 0, least = 0;
        switch (map_format_) {
            case 0:
            case 4:
            case 6:
                length = *U16(cmap_, at + 2);
                // The size of the fixed header that the later reads for each format depend on.
                least = map_format_ == 0 ? 6 : map_format_ == 4 ? 14 : 10;
                break;
            case 12:
            case 13:
                // These formats keep a 32-bit length at offset 4 and their group count at offset
                // 12, so 16 bytes are needed before either is read.
                if (!Inside(cmap_, at, 16)) return Fail("its character map is cut short");
                length = *U32(cmap_, at + 4);
                least = 16;
                break;
            default:
                return Fail("its character map has format " + std::to_string(map_format_) +
                            "; only 0, 4, 6, 12 and 13 are read");
        }
        if (length < least || !Inside(cmap_, at, length))
            return Fail("its character map (format " + std::to_string(map_format_) + ", " +
                        std::to_string(length) + " bytes) does not fit in cmap");
        // From here on, lookups are bound to the subtable's own length, not to the whole of cmap.
        map_ = {at, at + length};
        std::size_t arrays = 0;
        // The file stores twice the segment count. A stored 4 means 2 segments, which need 16 + 8
        // * 2 = 32 bytes for four 16-bit arrays, the header and a padding word. Glyph entries
        // after those arrays are checked when Glyph_For reads them.
        if (map_format_ == 4) arrays = 16 + 8 * static_cast<std::size_t>(*U16(map_, at + 6) >> 1);
        if (map_format_ == 6) arrays = 10 + 2 * std::size_t{*U16(map_, at + 8)};
        if (map_format_ == 12 || map_format_ == 13) arrays = 16 + 12 * std::size_t{*U32(map_, at + 12)};
        if (arrays > length)
            return Fail("its character map (format " + std::to_string(map_format_) + ") is " +
                        std::to_string(length) + " bytes, fewer than the " + std::to_string(arrays) +
                        " its counts need");
        return true;
    }

    // stbtt_FindGlyphIndex, step for step, with every read checked.
    bool Glyph_For(unsigned cp, std::uint32_t& glyph) {
        // False means a read would leave the subtable. A character that simply has no mapping is
        // no failure: glyph stays 0 and the result is true.
        const Region m = map_;
        const std::size_t base = m.Begin;
        const auto bad = [&] { return Fail("its character map sends " + Hex(cp) + " outside itself"); };
        glyph = 0;
        if (map_format_ == 0) {
            const std::size_t bytes = *U16(m, base + 2);
            // With a length of 262, character 255 gives 261 and is read; 256 falls through to
            // glyph 0.
            if (cp + 6 < bytes) glyph = *U8(m, base + 6 + cp);
            return true;
        }
        if (map_format_ == 6) {
            const std::uint32_t first = *U16(m, base + 6), count = *U16(m, base + 8);
            // With first 32 and count 95, character 65 reads entry 33. Character_Map has already
            // checked that the whole array fits.
            if (cp >= first && cp < first + count) glyph = *U16(m, base + 10 + (cp - first) * 2);
            return true;
        }
        if (map_format_ == 12 || map_format_ == 13) {
            const std::uint32_t groups = *U32(m, base + 12);
            // The candidates are the groups from low up to, but not including, high. Each miss
            // drops mid from that range, so the loop ends even when the groups are not sorted.
            std::int64_t low = 0, high = groups;
            while (low < high) {
                const std::int64_t mid = low + ((high - low) >> 1);
                const std::size_t group = base + 16 + static_cast<std::size_t>(mid) * 12;
                const std::uint32_t start = *U32(m, group), end = *U32(m, group + 4);
                if (cp < start) {
                    high = mid;
                } else if (cp > end) {
                    low = mid + 1;
                } else {
                    const std::uint32_t start_glyph = *U32(m, group + 8);
                    // For a group starting at character 32 with glyph 3, character 65 gets glyph
                    // 36 in format 12, where glyphs count up, and glyph 3 in format 13, where the
                    // group shares one. Run tests the result against the glyph count.
                    glyph = map_format_ == 12 ? start_glyph + (cp - start) : start_glyph;
                    return true;
                }
            }
            return true;
        }
        // Format 4: a binary search steered by the subtable's own search fields.
        const std::size_t segments = *U16(m, base + 6) >> 1;
        // The search fields are stored in bytes; halving turns them into counts of 16-bit entries.
        // They come from the file and need not agree with the segment count, hence the tested
        // reads below.
        std::uint32_t search_range = *U16(m, base + 8) >> 1;
        std::uint32_t selector = *U16(m, base + 10);
        const std::size_t range_shift = *U16(m, base + 12) >> 1;
        const std::size_t end_count = base + 14;
        std::size_t search = end_count;
        // Format 4 holds 16-bit characters only, so anything higher is unmapped.
        if (cp > 0xFFFF) return true;
        const auto shifted = U16(m, search + range_shift * 2);
        if (!shifted) return bad();
        if (cp >= *shifted) search += range_shift * 2;
        // Steps one entry back so that each probe looks at the last entry of its stride; the
        // matching += 2 after the loop undoes it. The header in front of the array keeps this
        // position inside the subtable.
        search -= 2;
        // Each round halves the stride and skips ahead when the probed segment ends before cp. The
        // selector is a 16-bit value counted down to 0, so the loop ends even after the stride has
        // reached 0.
        while (selector) {
            search_range >>= 1;
            const auto end = U16(m, search + std::size_t{search_range} * 2);
            if (!end) return bad();
            if (cp > *end) search += std::size_t{search_range} * 2;
            --selector;
        }
        search += 2;
        const std::size_t item = static_cast<std::uint16_t>((search - end_count) >> 1);
        // The start codes follow the end codes and a padding word: with 2 segments they begin 14 +
        // 4 + 2 = 20 bytes into the subtable.
        const auto start = U16(m, base + 14 + segments * 2 + 2 + 2 * item);
        const auto last = U16(m, end_count + 2 * item);
        if (!start || !last) return bad();
        // The character lies in a gap between segments, so it stays at glyph 0.
        if (cp < *start || cp > *last) return true;
        const auto offset = U16(m, base + 14 + segments * 6 + 2 + 2 * item);
        if (!offset) return bad();
        if (*offset == 0) {
            const auto delta = S16(m, base + 14 + segments * 4 + 2 + 2 * item);
            if (!delta) return bad();
            // The sum wraps to 16 bits: character 65 with delta -29 gives glyph 36, while
            // character 10 with delta -20 gives 65526, which Run then compares with the glyph
            // count.
            glyph = static_cast<std::uint16_t>(static_cast<int>(cp) + *delta);
            return true;
        }
        // The offset counts from the position of its own word in the range offset array. An offset
        // of 4 for the third character after start reads 4 + 6 = 10 bytes past that word.
        const auto entry = U16(m, *offset + (cp - *start) * 2 + base + 14 + segments * 6 + 2 + 2 * item);
        if (!entry) return bad();
        glyph = *entry;
        return true;
    }

    // Needs g below glyph_count_; the extra last entry of locations_ makes g + 1 valid for the
    // last glyph too.
    Region Glyph_Bytes(std::uint32_t g) const {
        return {glyf_.Begin + locations_[g], glyf_.Begin + locations_[g + 1]};
    }

    // depth is the number of composites above this glyph, 0 for one mapped from a character.
    // Simple_Glyph or Composite_Glyph fills in the facts, and Done is set only after they succeed.
    bool Check_Glyph(std::uint32_t g, int depth) {
        Glyph_Facts& facts = glyphs_[g];
        const std::string name = "glyph " + std::to_string(g);
        // Meeting a glyph that is still Checking means its own components led back to it.
        if (facts.Seen == Glyph_Facts::State::Checking) return Fail(name + " is built from itself");
        if (facts.Seen == Glyph_Facts::State::Done) {
            // A finished glyph may be fine in one place and too deep in another: height 5 under
            // depth 4 makes 9 levels, over the limit of 8.
            if (depth + facts.Height > Max_Component_Depth)
                return Fail(name + " nests components more than " + std::to_string(Max_Component_Depth) +
                            " deep");
            return true;
        }
        const Region r = Glyph_Bytes(g);
        if (r.Size() == 0) {  // an empty glyph, like the space
            facts.Seen = Glyph_Facts::State::Done;
            return true;
        }
        // The header is the contour count and four box values. Fits_Atlas relies on this test when
        // it reads the box.
        if (r.Size() < 10)
            return Fail(name + " is " + std::to_string(r.Size()) + " bytes, shorter than its header");
        // Must be set before the components are followed, or a cycle would not be noticed.
        facts.Seen = Glyph_Facts::State::Checking;
        const std::int16_t contours = *S16(r, r.Begin);
        const bool ok =
            contours >= 0 ? Simple_Glyph(g, r, contours, name) : Composite_Glyph(g, r, depth, name);
        if (!ok) return false;
        glyphs_[g].Seen = Glyph_Facts::State::Done;
        return true;
    }

    // stbtt__GetGlyphShapeTT's reading of contour ends, instructions, flags and coordinates.
    bool Simple_Glyph(std::uint32_t g, Region r, int contours, const std::string& name) {
        Glyph_Facts& facts = glyphs_[g];
        if (contours == 0) return true;
        const std::size_t ends = r.Begin + 10;
        int end = -1, end_before = -1;
        for (int j = 0; j < contours; ++j) {
            const auto e = U16(r, ends + 2 * static_cast<std::size_t>(j));
            if (!e) return Fail(name + ": its contour ends run past its bytes");
            // Each end must be greater than the last, so every contour has at least one point.
            // Starting from -1 lets the first contour end at point 0.
            if (*e <= end) return Fail(name + ": its contour ends go backwards");
            end_before = end;
            end = *e;
        }
        // Ends are point indices, so contours ending at 3 and 7 hold 8 points together.
        const auto points = static_cast<std::size_t>(end) + 1;
        const auto instructions = U16(r, ends + 2 * static_cast<std::size_t>(contours));
        std::size_t at = ends + 2 * static_cast<std::size_t>(contours) + 2;
        if (!instructions || !Inside(r, at, *instructions))
            return Fail(name + ": its instructions run past its bytes");
        at += *instructions;

        // One buffer serves all simple glyphs. Sharing it works because this method does not
        // recurse and the loop below rewrites every entry in use.
        flags_.resize(points);
        std::uint8_t flags = 0, repeat = 0;
        for (std::size_t i = 0; i < points; ++i) {
            if (repeat == 0) {
                const auto f = U8(r, at++);
                if (!f)
                    return Fail(name + ": its flags for " + std::to_string(points) +
                                " points run past its bytes");
                flags = *f;
                // Bit 8 says that the next byte counts further points with the same flags: flags 9
                // followed by 3 cover four points.
                if (flags & 8) {
                    const auto n = U8(r, at++);
                    if (!n) return Fail(name + ": its flags run past its bytes");
                    repeat = *n;
                }
            } else {
                --repeat;
            }
            flags_[i] = flags;
        }
        double bound = 0.0;
        // Called once for x and once for y. The y values are stored after all the x values, and at
        // is shared, so the second call continues where the first stopped.
        const auto coordinates = [&](std::uint8_t short_bit, std::uint8_t same_bit) {
            std::int32_t v = 0;
            for (std::size_t i = 0; i < points; ++i) {
                const std::uint8_t f = flags_[i];
                if (f & short_bit) {
                    const auto d = U8(r, at);
                    if (!d) return false;
                    at += 1;
                    // A short step is one unsigned byte, and here same_bit gives its sign. Without
                    // short_bit, same_bit instead means the coordinate repeats and takes no bytes.
                    v += (f & same_bit) ? *d : -*d;
                } else if (!(f & same_bit)) {
                    const auto d = S16(r, at);
                    if (!d) return false;
                    at += 2;
                    v += *d;
                }
                // The running sum is cut to 16 bits before it is measured, so a sum of 40000
                // counts as -25536, with magnitude 25536.
                bound = std::max(bound, std::abs(double(static_cast<std::int16_t>(v))));
            }
            return true;
        };
        if (!coordinates(2, 16) || !coordinates(4, 32))
            return Fail(name + ": its coordinates for " + std::to_string(points) +
                        " points run past its bytes");
        // A contour that starts off the curve takes the point after it as well; for a lone
        // last point that one lies past the end.
        if (end_before + 1 == end && !(flags_[points - 1] & 1))
            return Fail(name + ": its last contour is a lone off-curve point");
        // Two extra per contour are counted on top of the stored points: 10 points in 2 contours
        // make 14.
        facts.Points = points + 2 * static_cast<std::size_t>(contours);
        facts.Bound = bound;
        return true;
    }

    // stbtt__GetGlyphShapeTT's reading of components, each placed by an offset and perhaps
    // scaled, each shape fetched again in full.
    bool Composite_Glyph(std::uint32_t g, Region r, int depth, const std::string& name) {
        std::size_t at = r.Begin + 10;
        double bound = 0.0;
        std::uint64_t points = 0;
        int height = 0;
        const auto cut = [&] { return Fail(name + ": its components run past its bytes"); };
        // Every round that continues has moved at by 6 bytes or more, so a list that never clears
        // its continuation bit still ends at the edge of the glyph.
        for (;;) {
            const auto flags = U16(r, at), index = U16(r, at + 2);
            if (!flags || !index) return cut();
            at += 4;
            if (!(*flags & 2))
                return Fail(name + ": a component is placed by point numbers, which is not read");
            double dx = 0.0, dy = 0.0;
            if (*flags & 1) {
                const auto x = S16(r, at), y = S16(r, at + 2);
                if (!x || !y) return cut();
                dx = *x;
                dy = *y;
                at += 4;
            } else {
                const auto x = U8(r, at), y = U8(r, at + 1);
                if (!x || !y) return cut();
                dx = static_cast<std::int8_t>(*x);
                dy = static_cast<std::int8_t>(*y);
                at += 2;
            }
            double m[4] = {1.0, 0.0, 0.0, 1.0};
            // When several scale bits are set, the first in this order wins; the number is how
            // many 16-bit values follow.
            const int scales = (*flags & 8) ? 1 : (*flags & 64) ? 2 : (*flags & 128) ? 4 : 0;
            double read[4] = {};
            for (int k = 0; k < scales; ++k) {
                const auto v = S16(r, at);
                if (!v) return cut();
                // Scales are fixed-point numbers with 14 fraction bits, so 8192 reads as 0.5.
                read[k] = *v / 16384.0;
                at += 2;
            }
            if (scales == 1) m[0] = m[3] = read[0];
            if (scales == 2) m[0] = read[0], m[3] = read[1];
            if (scales == 4) std::copy(read, read + 4, m);
            if (*index >= glyph_count_)
                return Fail(name + ": a component is glyph " + std::to_string(*index) + ", past the font's " +
                            std::to_string(glyph_count_) + " glyphs");
            // Tested before descending, which also limits how deep the recursion can go.
            if (depth + 1 > Max_Component_Depth)
                return Fail(name + " nests components more than " + std::to_string(Max_Component_Depth) +
                            " deep");
            // A component used before costs only a lookup here, but its points are still added
            // again below.
            if (!Check_Glyph(*index, depth + 1)) return false;
            const Glyph_Facts& part = glyphs_[*index];
            if (part.Points > 0) {
                // The component's points end up as m * (matrix * point + offset), stored in 16 bits.
                const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
                const double sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
                // A worst case built from magnitudes. With a scale of 0.5, a part bound of 1000
                // and dx 200, sx is 0.5 and bx is 0.5 * (0.5 * 1000 + 200) = 350.
                const double bx = sx * ((std::abs(m[0]) + std::abs(m[2])) * part.Bound + std::abs(dx));
                const double by = sy * ((std::abs(m[1]) + std::abs(m[3])) * part.Bound + std::abs(dy));
                if (std::max(bx, by) > Max_Coordinate)
                    return Fail(name + ": a component (glyph " + std::to_string(*index) +
                                ") moves its points out of range");
                bound = std::max({bound, bx, by});
            }
            points += part.Points;
            // Tested after each component, because nested composites can multiply the points of a
            // small glyph many times over.
            if (points > Max_Baked_Points)
                return Fail(name + " holds more than " + std::to_string(Max_Baked_Points) + " points");
            height = std::max(height, part.Height + 1);
            // Bit 32 says that another component follows.
            if (!(*flags & 32)) break;
        }
        Glyph_Facts& facts = glyphs_[g];
        facts.Points = points;
        facts.Bound = bound;
        facts.Height = height;
        return true;
    }

    // Run only after Check_Glyph has accepted g, so a glyph that is not empty has its 10-byte
    // header and the box can be read untested.
    bool Fits_Atlas(std::uint32_t g, float scale, const Font_Bake_Plan& plan) {
        const Region r = Glyph_Bytes(g);
        if (r.Size() == 0) return true;
        const int x0 = *S16(r, r.Begin + 2), y0 = *S16(r, r.Begin + 4);
        const int x1 = *S16(r, r.Begin + 6), y1 = *S16(r, r.Begin + 8);
        const std::string name = "glyph " + std::to_string(g);
        if (x1 < x0 || y1 < y0) return Fail(name + " has an inverted bounding box");
        // As stbtt_GetGlyphBitmapBox rounds it; a wider box would be drawn past the atlas rows.
        const int w = static_cast<int>(std::ceil(x1 * scale)) - static_cast<int>(std::floor(x0 * scale));
        // Font y points up and bitmap y down, so the negated y0 gives the bottom edge and y1 the
        // top. Rounding goes outward: x from 10 to 1000 at scale 0.03125 spans 0 to 32, a width of
        // 32.
        const int h = static_cast<int>(std::ceil(-y0 * scale)) - static_cast<int>(std::floor(-y1 * scale));
        if (w + plan.Padding > plan.Atlas_Size || h + plan.Padding > plan.Atlas_Size)
            return Fail(name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels, too large for the glyph atlas");
        return true;
    }

    std::span<const std::uint8_t> font_;
    std::string error_;
    // map_ is the chosen subtable inside cmap_; the others are whole tables, as Directory found
    // them.
    Region head_, hhea_, maxp_, hmtx_, cmap_, loca_, glyf_, map_;
    unsigned units_per_em_ = 0;
    unsigned long_loca_ = 0;
    std::uint32_t glyph_count_ = 0;
    unsigned map_format_ = 0;
    // Offsets into glyf, one more than there are glyphs and never decreasing.
    std::vector<std::uint32_t> locations_;
    std::vector<Glyph_Facts> glyphs_;
    std::vector<std::uint8_t> flags_;
};

}  // namespace

// An empty result means no reason to refuse was found for this plan; a plan with other ranges or
// sizes needs its own check.
std::string Check_Font_For_Baking(std::span<const std::uint8_t> font, const Font_Bake_Plan& plan) {
    return Checker(font).Run(plan);
}

}  // namespace engine
