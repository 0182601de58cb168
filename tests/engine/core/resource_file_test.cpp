/*
 * Tests the reader for resource files, which takes a path, a size limit and a string for the
 * error. Regular files come back whole, also through a symbolic link; other entries are refused
 * with an error that names the file and the reason.
 */
#include "engine/core/resource_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/engine/core/non_file_entries.h"
#include "tests/engine/services/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::Temp_Dir;

TEST(Resource_File, Reads_A_Regular_File_Whole_Also_Through_A_Link) {
    Temp_Dir dir;
    // The explicit length of 5 keeps the zero byte and what follows; without it the string would
    // end after "ab".
    test_support::Write_Bytes(dir.Path() / "a.bin", std::string("ab\0cd", 5));
    fs::create_symlink(dir.Path() / "a.bin", dir.Path() / "link.bin");
    for (const char* name : {"a.bin", "link.bin"}) {
        std::string error;
        const auto bytes = engine::Read_Resource_File(dir.Path() / name, 100, error);
        ASSERT_TRUE(bytes) << error;
        EXPECT_EQ(*bytes, std::string("ab\0cd", 5));
    }
    std::string error;
    test_support::Write_Bytes(dir.Path() / "empty", "");
    // An empty file is a success: this tests that a result exists, not that it has content.
    ASSERT_TRUE(engine::Read_Resource_File(dir.Path() / "empty", 100, error));
}

// Each of these used to be opened and read: a block before the first frame, memory without
// end, or an abort.
TEST(Resource_File, Refuses_What_Is_Not_A_Regular_File_Or_Is_Too_Large) {
    Temp_Dir dir;
    auto cases = test_support::Make_Non_File_Entries(dir.Path(), ".png");
    // 101 bytes is just one over the limit of 100 passed below.
    test_support::Write_Bytes(dir.Path() / "big.json", std::string(101, 'x'));
    cases.push_back({"big.json", "larger than the limit of 100 bytes"});
    cases.push_back({"missing.png", "cannot open (No such file or directory)"});
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::Read_Resource_File(dir.Path() / c.Name, 100, error)) << c.Name;
        EXPECT_NE(error.find(c.Name), std::string::npos) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    }
}

}  // namespace
