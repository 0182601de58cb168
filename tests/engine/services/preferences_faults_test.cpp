// The store under a failing file system: whatever step of a write fails, the file on disk is
// the old one, byte for byte, the values stay in memory, one line says what happened, and the
// next change writes them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/preferences.h"
#include "tests/engine/services/faulty_files.h"
#include "tests/engine/services/temp_dir.h"

namespace {

using engine::Preferences;
using test_support::Faulty_Files;
using test_support::Files_Starting_With;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;
using Call = Faulty_Files::Call;
namespace fs = std::filesystem;

class Preferences_Faults : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::Set_Console(false); }
    void TearDown() override { engine::Log::Set_Console(true); }
};

// A store on disk with Coins 1 and a backup, as after two saves.
std::string Make_Old_Store(const fs::path& dir) {
    Preferences prefs(dir);
    prefs.Set_Int("Coins", 0);
    EXPECT_TRUE(prefs.Save());
    prefs.Set_Int("Coins", 1);
    prefs.Set_String("Shop_Data", "hat");
    EXPECT_TRUE(prefs.Save());
    return Read_Bytes(dir / "prefs.json");
}

TEST_F(Preferences_Faults,
       A_Write_Failing_At_Any_Step_Leaves_The_Old_File_And_Is_Tried_Again_At_The_Next_Change) {
    struct Case {
        const char* name;
        std::function<void(Faulty_Files&)> fault;
        const char* logged;  // part of the one line
    };
    const std::vector<Case> cases = {
        {"open refused", [](Faulty_Files& f) { f.Fail(Call::Open, 1, EACCES); }, "cannot create"},
        {"write error", [](Faulty_Files& f) { f.Fail(Call::Write, 1, EIO); }, "Input/output error"},
        {"disk full at the first byte", [](Faulty_Files& f) { f.Fill_Disk_After(0); }, "No space left"},
        {"short write, then a full disk", [](Faulty_Files& f) { f.Fill_Disk_After(7); }, "No space left"},
        {"a write that takes nothing", [](Faulty_Files& f) { f.Write_Nothing(); }, "No space left"},
        {"sync fails", [](Faulty_Files& f) { f.Fail(Call::Sync, 1, EIO); }, "cannot sync"},
        {"close fails", [](Faulty_Files& f) { f.Fail(Call::Close, 1, EIO); }, "cannot close"},
        // The first rename puts the backup in place, the second the new file.
        {"rename refused", [](Faulty_Files& f) { f.Fail(Call::Rename, 2, EACCES); }, "cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir dir;
        const std::string old_bytes = Make_Old_Store(dir.Path());
        Faulty_Files files;
        engine::World world;
        Preferences prefs(dir.Path(), files);
        prefs.Set_Int("Coins", 2);
        c.fault(files);
        engine::Log_Capture log;

        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json"), old_bytes);
        EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 1);
        EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.tmp").empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Error);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0].Text;
        EXPECT_TRUE(log.Contains((dir.Path() / "prefs.json").string()));
        // The game goes on with its values; frames without a change do not try again.
        EXPECT_EQ(prefs.Get_Int("Coins"), 2);
        EXPECT_TRUE(prefs.Dirty());
        for (int i = 0; i < 3; ++i) prefs.End_Frame(world);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json"), old_bytes);

        files.Clear();
        prefs.Set_Int("Coins", 3);
        prefs.End_Frame(world);
        EXPECT_FALSE(prefs.Dirty());
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 3);
        EXPECT_EQ(Preferences(dir.Path()).Get_String("Shop_Data"), "hat");
        EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.corrupt-").empty());
    }
}

// After the rename the new file is in place; only a power cut could still undo it, so the
// write counts as not done and is made again, while the backup holds the old file.
TEST_F(Preferences_Faults, A_Folder_That_Cannot_Be_Synced_Keeps_The_Old_File_As_The_Backup_And_Writes_Again) {
    Temp_Dir dir;
    const std::string old_bytes = Make_Old_Store(dir.Path());
    Faulty_Files files;
    Preferences prefs(dir.Path(), files);
    prefs.Set_Int("Coins", 2);
    files.Fail(Call::Sync_Directory, 1, EIO);
    engine::Log_Capture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json.bak"), old_bytes);
    EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot be synced"));
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_TRUE(prefs.Save());  // at exit, say
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Short writes and a refused link are no failures: the loop goes on, a copy stands in.
TEST_F(Preferences_Faults, Short_Writes_And_Refused_Links_Still_Write_The_Store_And_Its_Backup) {
    const std::vector<std::pair<const char*, std::function<void(Faulty_Files&)>>> cases = {
        {"one byte a write", [](Faulty_Files& f) { f.Limit_Each_Write(1); }},
        {"interrupted write", [](Faulty_Files& f) { f.Fail(Call::Write, 1, EINTR); }},
        {"links refused", [](Faulty_Files& f) { f.Fail(Call::Link, 1, EPERM); }},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        Temp_Dir dir;
        const std::string old_bytes = Make_Old_Store(dir.Path());
        Faulty_Files files;
        Preferences prefs(dir.Path(), files);
        prefs.Set_Int("Coins", 2);
        fault(files);
        engine::Log_Capture log;
        EXPECT_TRUE(prefs.Save());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json.bak"), old_bytes);
        EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 2);
    }
}

// Without a backup the write still goes on: the new file is whole, the old one is in it.
TEST_F(Preferences_Faults, A_Backup_That_Cannot_Be_Kept_Is_Warned_About_And_The_Store_Is_Written) {
    Temp_Dir dir;
    const std::string old_bytes = Make_Old_Store(dir.Path());
    const std::string old_backup = Read_Bytes(dir.Path() / "prefs.json.bak");
    Faulty_Files files;
    Preferences prefs(dir.Path(), files);
    prefs.Set_Int("Coins", 2);
    files.Fail(Call::Rename, 1, EIO);
    engine::Log_Capture log;
    EXPECT_TRUE(prefs.Save());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Warning);
    EXPECT_TRUE(log.Contains("could not keep the backup"));
    EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json.bak"), old_backup);
    EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.bak.tmp").empty());
    EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 2);
}

// The copy is the only one of what the player had: without it nothing is written over it.
TEST_F(Preferences_Faults, A_Store_To_Be_Copied_Aside_Is_Not_Written_Over_Until_The_Copy_Is_Made) {
    Temp_Dir dir;
    const std::string old_bytes = "{\"Coins\": 9, \"Save_Data_Version\": 7}";
    Write_Bytes(dir.Path() / "prefs.json", old_bytes);
    Faulty_Files files;
    Preferences prefs(dir.Path(), files);
    prefs.Keep_Copy_Before_Next_Write("version-7");
    prefs.Set_Int("Save_Data_Version", 1);
    // No link and no room for a written copy.
    files.Fail(Call::Link, 1, EPERM);
    files.Fill_Disk_After(0);
    engine::Log_Capture log;
    EXPECT_FALSE(prefs.Save());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot keep a copy"));
    EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json"), old_bytes);
    EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.version-7-").empty());
    EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.copy").empty());

    files.Clear();
    prefs.Set_Int("Coins", 10);
    EXPECT_TRUE(prefs.Save());
    const auto kept = Files_Starting_With(dir.Path(), "prefs.json.version-7-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read_Bytes(kept[0]), old_bytes);
    EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 10);
}

TEST_F(Preferences_Faults, A_Bad_File_That_Cannot_Be_Moved_Aside_Is_Never_Written_Over) {
    Temp_Dir dir;
    Write_Bytes(dir.Path() / "prefs.json", "{torn");
    Faulty_Files files;
    files.Fail(Call::Rename_No_Replace, 1, EACCES);
    engine::Log_Capture log;
    Preferences prefs(dir.Path(), files);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("nor moved aside"));
    EXPECT_FALSE(prefs.Writable());
    prefs.Set_Int("Coins", 5);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(Read_Bytes(dir.Path() / "prefs.json"), "{torn");
    EXPECT_EQ(prefs.Get_Int("Coins"), 5);
}

}  // namespace
