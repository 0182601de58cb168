/*
 * Loads a real system font, breaks copies of it in known places and checks that the engine either
 * refuses each copy with a precise reason, clips it or falls back to another font. Font_Bytes
 * supplies the big-endian reads and writes and finds tables and glyphs, so each damage hits a
 * chosen field rather than a random byte. The first tests work on bytes in memory; the last two go
 * through real paths, including entries that are not regular files. Tests skip when the system
 * font is not there, since every damaged copy starts from it.
 */
#include "engine/ui/ui_font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_font_check.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/core/non_file_entries.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path System_Font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A font's bytes with just enough of the format to damage it on purpose.
struct Font_Bytes {
    // Tests resize and overwrite this directly, and the accessors below do no bounds checks, so
    // look up offsets before cutting the bytes short.
    std::vector<std::uint8_t> B;

    // Font files are big-endian: bytes 01 02 read as 0x0102, which is 258.
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(B[at] << 8 | B[at + 1]); }
    // The upper half is widened to unsigned before the shift; as a promoted int, a half of 0x8000
    // or more would shift into the sign bit.
    std::uint32_t U32(std::size_t at) const { return std::uint32_t{U16(at)} << 16 | U16(at + 2); }
    void Put16(std::size_t at, std::uint16_t v) {
        B[at] = static_cast<std::uint8_t>(v >> 8);
        B[at + 1] = static_cast<std::uint8_t>(v);
    }
    void Put32(std::size_t at, std::uint32_t v) {
        Put16(at, static_cast<std::uint16_t>(v >> 16));
        Put16(at + 2, static_cast<std::uint16_t>(v));
    }
    // Where the table's directory entry is: tag, checksum, offset, length.
    std::size_t Entry(const char* tag) const {
        // The table count is at byte 4 and the directory starts at byte 12 with 16 bytes per
        // entry, so the third entry (i = 2) is at 44. Tags have no terminating zero, hence the
        // fixed four-byte compare.
        for (std::size_t i = 0; i < U16(4); ++i)
            if (std::memcmp(&B[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
        // This marks the test failed but does not stop it; the caller carries on with offset 0.
        ADD_FAILURE() << "no " << tag;
        return 0;
    }
    // Within a directory entry, +8 holds the table's offset from the start of the file and +12 its
    // length.
    std::size_t Table(const char* tag) const { return U32(Entry(tag) + 8); }
    // The glyph for a character in the font's format-12 map (as DejaVu's last Unicode map is).
    std::uint32_t Glyph_For(std::uint32_t cp) const {
        const std::size_t cmap = Table("cmap");
        std::size_t map = 0;
        // Looks for platform 3, encoding 10, the full Unicode map. A record's offset counts from
        // the start of cmap, not of the file. If none matches, map stays 0 and the format check
        // below fails on the file's first bytes.
        for (std::size_t i = 0; i < U16(cmap + 2); ++i)
            if (U16(cmap + 4 + 8 * i) == 3 && U16(cmap + 6 + 8 * i) == 10) map = cmap + U32(cmap + 8 + 8 * i);
        EXPECT_EQ(U16(map), 12);
        for (std::size_t g = 0; g < U32(map + 12); ++g) {
            const std::size_t group = map + 16 + 12 * g;
            // A group is first character, last character and first glyph. A group 65..90 starting
            // at glyph 36 would give character 67 the glyph 36 + (67 - 65) = 38.
            if (cp >= U32(group) && cp <= U32(group + 4)) return U32(group + 8) + (cp - U32(group));
        }
        ADD_FAILURE() << "no glyph for " << cp;
        return 0;
    }
    // The glyph's bytes in glyf (DejaVu Sans Bold has long loca entries).
    std::size_t Glyph_At(std::uint32_t glyph) const {
        // A 1 here means loca holds four-byte offsets, which the 4 * glyph step below relies on;
        // the short form has two-byte entries.
        EXPECT_EQ(U16(Table("head") + 50), 1);
        return Table("glyf") + U32(Table("loca") + 4 * glyph);
    }
};

// An empty read becomes nullopt, which callers take to mean the font is not installed.
std::optional<Font_Bytes> System_Font_Bytes() {
    const std::string bytes = test_support::Read_Bytes(System_Font);
    if (bytes.empty()) return std::nullopt;
    return Font_Bytes{{bytes.begin(), bytes.end()}};
}

// Returns "loaded" when the font is accepted, so a damage that goes unnoticed fails the caller's
// prefix check and shows up in its message.
std::string Load_Error(const Font_Bytes& f) {
    std::string error;
    auto font = engine::UI_Font::Load_From_Memory(f.B, "damaged.ttf", error);
    return font ? "loaded" : error;
}

TEST(UI_Font, Every_Installed_DejaVu_Font_Passes_The_Checks_And_Bakes) {
    const auto intact = System_Font_Bytes();
    if (!intact) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    std::string error;
    const auto font = engine::UI_Font::Load_From_Memory(intact->B, "DejaVuSans-Bold.ttf", error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->Atlas().Width, 1024);
    EXPECT_GT(font->Line_Width("Hello", 40.0f), 0.0f);

    // The rest of the family, with its other character map formats, is not refused either.
    const engine::Font_Bake_Plan::Range ranges[] = {{32, 95}, {160, 96}};
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(System_Font.parent_path())) {
        if (entry.path().extension() != ".ttf") continue;
        const std::string bytes = test_support::Read_Bytes(entry.path());
        // An empty string means the font passed. The span only borrows from bytes, which lives
        // until the end of this iteration.
        const std::string why = engine::Check_Font_For_Baking(
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
            {.Ranges = ranges, .Em_Pixels = 64.0f, .Atlas_Size = 1024, .Padding = 2});
        EXPECT_EQ(why, "") << entry.path();
        ++checked;
    }
    // Without this, a directory with no other fonts would let the loop pass having proved nothing
    // about the family.
    EXPECT_GT(checked, 1);
}

// Each of these made stb_truetype read outside the font (or abort, or recurse without end).
TEST(UI_Font, A_Damaged_Font_Is_Refused_With_The_Reason) {
    const auto intact = System_Font_Bytes();
    if (!intact) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::uint32_t a = intact->Glyph_For('A');
    const std::uint32_t a_acute = intact->Glyph_For(0xC1);
    // A glyph starts with a signed contour count, negative for one made of components. The damages
    // below write at offsets that depend on which layout follows.
    ASSERT_GT(static_cast<std::int16_t>(intact->U16(intact->Glyph_At(a))), 0) << "A is a simple glyph";
    ASSERT_LT(static_cast<std::int16_t>(intact->U16(intact->Glyph_At(a_acute))), 0) << "Á is built of parts";

    const struct {
        const char* What;
        std::function<void(Font_Bytes&)> Damage;
        // Matched as a substring. Figures such as 19 tables, 6196 glyphs and 522040 bytes come
        // from the installed font file, so a font file with other tables would need new ones.
        std::string Reason;
    } cases[] = {
        {"cut in half", [](Font_Bytes& f) { f.B.resize(f.B.size() / 2); }, "runs past the end of the file"},
        {"cut inside the directory", [](Font_Bytes& f) { f.B.resize(40); }, "table directory of 19 tables"},
        {"empty", [](Font_Bytes& f) { f.B.clear(); }, "too short for a font (0 bytes)"},
        {"glyf table past the end", [](Font_Bytes& f) { f.Put32(f.Entry("glyf") + 8, 0xFFFFFF00u); },
         "glyf table (522040 bytes at 4294967040) runs past the end"},
        {"loca entry past glyf",
         [&](Font_Bytes& f) { f.Put32(f.Table("loca") + 4 * (a + 1), f.U32(f.Entry("glyf") + 12) + 4); },
         "loca entry " + std::to_string(a + 1)},
        {"loca going backwards", [&](Font_Bytes& f) { f.Put32(f.Table("loca") + 4 * (a + 1), 0); },
         "loca entry " + std::to_string(a + 1) + " goes back"},
        {"huge point count",
         [&](Font_Bytes& f) {
             const std::size_t g = f.Glyph_At(a);
             const std::size_t contours = f.U16(g);
             // Contour end points follow the 10-byte glyph header, two bytes each, so with two
             // contours the last is at g + 12. The point count is that last index plus one: 0xFFFE
             // gives 65535 points.
             f.Put16(g + 10 + 2 * (contours - 1), 0xFFFE);
         },
         "glyph " + std::to_string(a) + ": its flags for 65535 points run past its bytes"},
        {"huge instruction length",
         [&](Font_Bytes& f) {
             const std::size_t g = f.Glyph_At(a);
             // The instruction length comes straight after the contour end points.
             f.Put16(g + 10 + 2 * f.U16(g), 0xFFFF);
         },
         "its instructions run past its bytes"},
        {"lone off-curve point",
         [&](Font_Bytes& f) {
             // The rewritten glyph needs just 19 bytes: 10 of header, 2 for the end point, 2 for
             // the length, 1 flag and 4 of coordinates. It therefore fits in the old outline's
             // space, and the lone point is what gets it refused.
             const std::size_t g = f.Glyph_At(a);
             f.Put16(g, 1);       // one contour
             f.Put16(g + 10, 0);  // ending at point 0
             f.Put16(g + 12, 0);  // no instructions
             f.B[g + 14] = 0;     // off the curve, 16-bit coordinates follow
         },
         "its last contour is a lone off-curve point"},
        {"component placed by point numbers",
         [&](Font_Bytes& f) {
             // The first component record follows the 10-byte header: flags at +10, then the
             // component's glyph index at +12, which the next two cases overwrite.
             const std::size_t flags = f.Glyph_At(a_acute) + 10;
             // Bit 1 says the arguments are x and y offsets; cleared, they are read as point
             // numbers.
             f.Put16(flags, f.U16(flags) & ~2u);
         },
         "placed by point numbers"},
        {"glyph built from itself", [&](Font_Bytes& f) { f.Put16(f.Glyph_At(a_acute) + 12, a_acute); },
         "glyph " + std::to_string(a_acute) + " is built from itself"},
        {"component out of range", [&](Font_Bytes& f) { f.Put16(f.Glyph_At(a_acute) + 12, 60000); },
         "a component is glyph 60000, past the font's 6196 glyphs"},
        {"huge bounding box",
         [&](Font_Bytes& f) {
             // The box becomes 65535 units wide. With 2048 units per em and a 64-pixel em that is
             // about 2048 pixels, twice the width of a 1024 atlas.
             f.Put16(f.Glyph_At(a) + 2, 0x8000);  // xMin -32768
             f.Put16(f.Glyph_At(a) + 6, 0x7FFF);  // xMax 32767
         },
         "too large for the glyph atlas"},
        {"no horizontal metrics", [](Font_Bytes& f) { f.Put16(f.Table("hhea") + 34, 0); },
         "counts no horizontal metrics"},
        {"more glyphs than metrics", [](Font_Bytes& f) { f.Put16(f.Table("maxp") + 4, 0xFFFF); },
         "hmtx table is 24782 bytes"},
        {"zero units per em", [](Font_Bytes& f) { f.Put16(f.Table("head") + 18, 0); }, "units per em (0)"},
        {"character map past cmap",
         [](Font_Bytes& f) {
             const std::size_t cmap = f.Table("cmap");
             // Every record is redirected, so the result does not depend on which map the loader
             // picks.
             for (std::size_t i = 0; i < f.U16(cmap + 2); ++i) f.Put32(cmap + 8 + 8 * i, 0x00FFFFFFu);
         },
         "character map at 16777215 is past the end of cmap"},
        {"map format stb cannot read",
         [](Font_Bytes& f) {
             const std::size_t cmap = f.Table("cmap");
             // The format is the first field of each map. Records may share a map; writing it
             // twice does no harm.
             for (std::size_t i = 0; i < f.U16(cmap + 2); ++i) f.Put16(cmap + f.U32(cmap + 8 + 8 * i), 2);
         },
         "character map has format 2"},
        {"a collection", [](Font_Bytes& f) { std::memcpy(f.B.data(), "ttcf", 4); }, "is a font collection"},
        {"not a font", [](Font_Bytes& f) { std::memcpy(f.B.data(), "PK\3\4", 4); }, "is not a TrueType font"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps damages from piling up and hiding one another.
        Font_Bytes f = *intact;
        c.Damage(f);
        const std::string error = Load_Error(f);
        EXPECT_TRUE(error.starts_with("font \"damaged.ttf\": ")) << c.What << ": " << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.What << ": " << error;
    }
}

// stb_truetype draws a glyph into the box its header claims; one whose points lie outside
// it stopped a debug build on an assertion in the rasterizer. It is clipped instead.
TEST(UI_Font, A_Glyph_Outside_Its_Box_Is_Clipped) {
    auto f = System_Font_Bytes();
    if (!f) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::size_t a = f->Glyph_At(f->Glyph_For('A'));
    // Bytes +4 and +8 are the box's yMin and yMax, stored as two's complement: -30 becomes 0xFFE2.
    // The outline itself is untouched, so its points now lie outside the box.
    f->Put16(a + 4, static_cast<std::uint16_t>(-30));  // a box just below the baseline
    f->Put16(a + 8, static_cast<std::uint16_t>(-16));
    std::string error;
    const auto font = engine::UI_Font::Load_From_Memory(f->B, "clipped.ttf", error);
    ASSERT_TRUE(font) << error;
    EXPECT_GT(font->Line_Width("A", 40.0f), 0.0f);
}

TEST(UI_Font, A_Bad_Preferred_Font_Falls_Back_To_The_System_One_And_Says_Why) {
    const auto intact = System_Font_Bytes();
    if (!intact) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    test_support::Temp_Dir dir;
    Font_Bytes cut = *intact;
    cut.B.resize(cut.B.size() / 2);
    test_support::Write_Bytes(dir.Path() / "cut.ttf", {cut.B.begin(), cut.B.end()});
    auto cases = test_support::Make_Non_File_Entries(dir.Path(), ".ttf");
    cases.insert(cases.begin(), {"cut.ttf", "runs past the end of the file"});
    // Nothing creates this file. The empty reason marks it as the case where no error is expected.
    cases.push_back({"missing.ttf", ""});
    for (const auto& c : cases) {
        std::string error;
        // The error can be set even though a font comes back: here it explains why the preferred
        // one was passed over.
        const auto font = engine::UI_Font::Load_Default(error, dir.Path() / c.Name);
        ASSERT_TRUE(font) << c.Name << ": " << error;
        EXPECT_EQ(font->Atlas().Width, 1024);
        if (c.Reason.empty()) {
            EXPECT_EQ(error, "") << "a missing preferred font is no news";
            continue;
        }
        EXPECT_NE(error.find(c.Name), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // Load has no fallback, so the same entry must fail outright. A separate string keeps the
        // earlier message from satisfying the check.
        std::string direct;
        EXPECT_FALSE(engine::UI_Font::Load(dir.Path() / c.Name, direct));
        EXPECT_NE(direct.find(c.Reason), std::string::npos) << direct;
    }
}

TEST(UI_Font, The_UI_Warns_When_It_Passes_Over_The_Games_Own_Font) {
    if (!fs::exists(System_Font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    test_support::Temp_Dir assets;
    fs::create_directory(assets.Path() / "fonts");
    // Opening a FIFO for reading blocks until a writer appears, so a loader that opened it without
    // looking at its type would hang here.
    ASSERT_EQ(::mkfifo((assets.Path() / "fonts/DejaVuSans-Bold.ttf").c_str(), 0600), 0);
    engine::Log::Set_Console(false);
    // Set up before the world, so warnings logged while it is being built are caught too.
    engine::Log_Capture log;
    engine::World_Options options;
    options.Assets_Root = assets.Path();
    test::Headless_World world(options);
    ASSERT_NE(engine::UI_System::Of(world).Font(), nullptr);
    // Exactly one line: the warning must not repeat, and the lines below index the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Warning);
    EXPECT_TRUE(log.Contains("fonts/DejaVuSans-Bold.ttf\": is a FIFO")) << log.Lines()[0].Text;
}

}  // namespace
