/*
 * Covers PNG reading and writing through real files and byte buffers. Checker supplies images with
 * known pixels, which are written, loaded back and compared, while Png_Header forges files whose
 * claimed size has no pixel data behind it. The fixture gives each test an empty folder, so a
 * folder scan sees just what that test put there. Failure cases check the error text as well as
 * the result, since the text has to lead a user to the offending file.
 */
#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "tests/engine/core/non_file_entries.h"

namespace {

namespace fs = std::filesystem;

// Red encodes the column, green the row, and blue alternates like a chessboard, so swapped axes,
// flipped rows or reordered channels change the bytes. Pixel (2, 1) is 80, 40, 255, 200. Alpha
// stays below 255 so that losing it shows. Columns or rows from 7 on wrap in the 8-bit cast (7 *
// 40 = 280 becomes 24).
engine::Image_Data Checker(int w, int h) {
    engine::Image_Data img;
    img.Width = w;
    img.Height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Rgba.insert(
                img.Rgba.end(),
                {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40),
                 static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0), static_cast<std::uint8_t>(200)});
    return img;
}

// A PNG of the signature and an IHDR chunk only: enough for a header to claim any size.
std::vector<std::uint8_t> Png_Header(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG stores its integers with the high byte first, whatever the byte order of the machine.
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // The chunk length counts the 13 data bytes alone: two sizes of 4 bytes and the 5 bytes after
    // them. With signature, length, type and checksum the result is 33 bytes.
    put32(13);
    // The checksum covers the chunk type and data but not the length, so the start of the type is
    // remembered here.
    const std::size_t type_at = png.size();
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    put32(width);
    put32(height);
    png.insert(png.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = type_at; i < png.size(); ++i) {
        crc ^= png[i];
        // 0u - (crc & 1u) is a mask of ones when the low bit is set and zero otherwise, which
        // applies the polynomial without a branch. The checksum has to be right, or a decoder
        // could refuse the header for that instead of its size.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(~crc);
    return png;
}

class Render_Image_Loader : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        // Removing the folder first clears what an earlier run with the same id may have left.
        dir = fs::path(::testing::TempDir()) / ("image_loader_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Render_Image_Loader, Png_Round_Trip_Keeps_Every_Pixel_Top_Row_First) {
    const engine::Image_Data original = Checker(5, 3);
    std::string error;
    ASSERT_TRUE(engine::Write_Png(dir / "c.png", original, error)) << error;
    auto loaded = engine::Load_Image(dir / "c.png", error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->Width, 5);
    EXPECT_EQ(loaded->Height, 3);
    EXPECT_EQ(loaded->Rgba, original.Rgba);

    // The same file goes through the memory loader too, so both entry points must give identical
    // pixels.
    std::ifstream in(dir / "c.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto from_memory = engine::Load_Image_From_Memory(bytes, error);
    ASSERT_TRUE(from_memory) << error;
    EXPECT_EQ(from_memory->Rgba, original.Rgba);
}

TEST_F(Render_Image_Loader, Sprites_Of_A_Folder_By_Name_And_Errors_Name_The_File) {
    std::string error;
    // x2 is written before x1, so the expected order below cannot come from the order of creation.
    ASSERT_TRUE(engine::Write_Png(dir / "x2.png", Checker(2, 2), error));
    ASSERT_TRUE(engine::Write_Png(dir / "x1.png", Checker(1, 1), error));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is read.
    std::ofstream(dir / "broken.png") << "not a png";
    std::ofstream(dir / "notes.txt") << "ignored";

    std::vector<std::string> errors;
    const auto sprites = engine::Load_Sprites(dir, errors);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Name, "x1");
    EXPECT_EQ(sprites[1].Name, "x2");
    EXPECT_EQ(sprites[1].Image.Width, 2);
    // One error for two unusable files: the broken PNG is reported, while the text file is passed
    // over silently.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.png"), std::string::npos);

    errors.clear();
    EXPECT_TRUE(engine::Load_Sprites(dir / "nowhere", errors).empty());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(engine::Load_Image(dir / "nowhere.png", error));
    EXPECT_NE(error.find("nowhere.png"), std::string::npos);
}

TEST_F(Render_Image_Loader, A_Header_Claiming_Too_Many_Pixels_Is_Refused_Before_Decoding) {
    const struct {
        std::uint32_t W, H;
        bool Over;
    } cases[] = {
        {16000, 16000, true},  // a gigabyte from a 33-byte file (stb itself refuses more)
        {9000, 1, true},       // one side too long
        {5000, 5000, true},    // sides in range, 100 MB decoded
        {8192, 2, false},      // at the limit: refused only later, for having no pixels
    };
    for (const auto& c : cases) {
        std::string error;
        // Each load fails, because no case carries pixel data. Only the message tells a refusal
        // for size from a later decoding failure.
        EXPECT_FALSE(engine::Load_Image_From_Memory(Png_Header(c.W, c.H), error));
        const std::string size = std::to_string(c.W) + " x " + std::to_string(c.H) + " pixels";
        // Compared as two booleans, so the 8192 x 2 case also fails the test if its size is
        // wrongly reported as over the limit.
        EXPECT_EQ(error.find(size) != std::string::npos, c.Over) << error;
    }
    // Repeated through a file to check that the size message survives with the file's name put in
    // front of it.
    const auto png = Png_Header(16000, 16000);
    std::ofstream(dir / "huge.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::string error;
    EXPECT_FALSE(engine::Load_Image(dir / "huge.png", error));
    EXPECT_NE(error.find("huge.png\": image of 16000 x 16000 pixels is over the limit"), std::string::npos)
        << error;
}

// A folder, a FIFO or an endless device under a sprite's name used to block or fill memory.
TEST_F(Render_Image_Loader, Non_File_Entrys_At_A_Sprite_Name_Are_Named_And_The_Rest_Load) {
    std::string error;
    ASSERT_TRUE(engine::Write_Png(dir / "good.png", Checker(2, 2), error)) << error;
    // Each entry pairs a file name with the reason expected in its error.
    const auto cases = test_support::Make_Non_File_Entries(dir, ".png");
    for (const auto& [name, reason] : cases) {
        EXPECT_FALSE(engine::Load_Image(dir / name, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }

    std::vector<std::string> errors;
    const auto sprites = engine::Load_Sprites(dir, errors);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].Name, "good");
    // The equal count together with one match per entry leaves no room for repeated or unrelated
    // errors, and the good sprite must still load beside them.
    ASSERT_EQ(errors.size(), cases.size());
    for (const auto& [name, reason] : cases)
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [&](const std::string& e) {
                                    return e.find(name) != std::string::npos &&
                                           e.find(reason) != std::string::npos;
                                }),
                  1)
            << name;
}

TEST_F(Render_Image_Loader, Write_Refuses_An_Image_Without_Matching_Pixels) {
    engine::Image_Data bad = Checker(4, 4);
    // A 4 x 4 image needs 64 bytes, so 10 cannot fill it.
    bad.Rgba.resize(10);
    std::string error;
    EXPECT_FALSE(engine::Write_Png(dir / "bad.png", bad, error));
    // The refusal must come before the file is created, so that no empty or partial PNG stays
    // behind.
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

}  // namespace
