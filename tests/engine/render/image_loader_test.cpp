#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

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

class Render_Image_Loader : public ::testing::Test {
  protected:
    void SetUp() override {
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

    std::ifstream in(dir / "c.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto from_memory = engine::Load_Image_From_Memory(bytes, error);
    ASSERT_TRUE(from_memory) << error;
    EXPECT_EQ(from_memory->Rgba, original.Rgba);
}

TEST_F(Render_Image_Loader, Sprites_Of_A_Folder_By_Name_And_Errors_Name_The_File) {
    std::string error;
    ASSERT_TRUE(engine::Write_Png(dir / "x2.png", Checker(2, 2), error));
    ASSERT_TRUE(engine::Write_Png(dir / "x1.png", Checker(1, 1), error));
    std::ofstream(dir / "broken.png") << "not a png";
    std::ofstream(dir / "notes.txt") << "ignored";

    std::vector<std::string> errors;
    const auto sprites = engine::Load_Sprites(dir, errors);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].Name, "x1");
    EXPECT_EQ(sprites[1].Name, "x2");
    EXPECT_EQ(sprites[1].Image.Width, 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.png"), std::string::npos);

    errors.clear();
    EXPECT_TRUE(engine::Load_Sprites(dir / "nowhere", errors).empty());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(engine::Load_Image(dir / "nowhere.png", error));
    EXPECT_NE(error.find("nowhere.png"), std::string::npos);
}

TEST_F(Render_Image_Loader, Write_Refuses_An_Image_Without_Matching_Pixels) {
    engine::Image_Data bad = Checker(4, 4);
    bad.Rgba.resize(10);
    std::string error;
    EXPECT_FALSE(engine::Write_Png(dir / "bad.png", bad, error));
    EXPECT_FALSE(fs::exists(dir / "bad.png"));
}

}  // namespace
