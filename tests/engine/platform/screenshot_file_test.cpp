// Where a screenshot may land: a new file or over a regular one, never through a link or onto
// a FIFO, a folder or a device, however the name changed since the run began.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/image_loader.h"
#include "engine/render/png_writer.h"
#include "tests/engine/services/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

engine::Image_Data Red(int w, int h) {
    engine::Image_Data img;
    img.Width = w;
    img.Height = h;
    for (int i = 0; i < w * h; ++i) img.Rgba.insert(img.Rgba.end(), {255, 0, 0, 255});
    return img;
}

size_t Entries(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(Screenshot_File, Replaces_A_Regular_File_And_Makes_A_New_One_As_Any_Program_Would) {
    Temp_Dir dir;
    std::string error;
    Write_Bytes(dir.Path() / "old.png", "not a png");
    ASSERT_TRUE(engine::Write_Png(dir.Path() / "old.png", Red(3, 2), error)) << error;
    ASSERT_TRUE(engine::Write_Png(dir.Path() / "new.png", Red(3, 2), error)) << error;
    for (const char* name : {"old.png", "new.png"}) {
        auto img = engine::Load_Image(dir.Path() / name, error);
        ASSERT_TRUE(img) << name << ": " << error;
        EXPECT_EQ(img->Width, 3);
    }
    EXPECT_EQ(Entries(dir.Path()), 2u);  // no temporary file left

    // The usual permissions, not a private temporary file's.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir.Path() / "new.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(Screenshot_File, Anything_But_A_Regular_File_At_The_Name_Is_Refused_And_Left_As_It_Is) {
    Temp_Dir dir;
    const fs::path fifo = dir.Path() / "fifo.png", link = dir.Path() / "link.png",
                   folder = dir.Path() / "folder.png", target = dir.Path() / "target.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Write_Bytes(target, "keep me");
    fs::create_symlink(target, link);
    fs::create_directory(folder);

    struct Case {
        fs::path File;
        const char* Reason;
    };
    for (const Case& c :
         {Case{fifo, "FIFO"}, Case{link, "link"}, Case{folder, "folder"}, Case{"/dev/null", "device"},
          Case{dir.Path() / "none" / "x.png", "does not exist"}}) {
        std::string error;
        EXPECT_FALSE(engine::Can_Write_Png(c.File, error)) << c.File;
        // At write time too, as when the name changed during the run; never tried on a real
        // device, where a fault would replace it.
        if (c.File != "/dev/null") {
            EXPECT_FALSE(engine::Write_Png(c.File, Red(2, 2), error)) << c.File;
        }
        EXPECT_NE(error.find(c.File.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(Read_Bytes(target), "keep me");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(fs::is_character_file(fs::status("/dev/null")));
    EXPECT_EQ(Entries(dir.Path()), 4u);  // no temporary file left
}

}  // namespace
