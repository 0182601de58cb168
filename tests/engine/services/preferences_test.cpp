/*
 * Drives the Preferences store against real files in temporary folders and checks what is on disk,
 * in memory and in the log after each move. Most tests follow one path: put bytes or a saved store
 * in a folder, build a Preferences on it, read values back, then save and build another to play a
 * restart. The store works with prefs.json, a backup beside it and a temporary file used while
 * writing; files it cannot read are renamed with a corrupt- suffix. Some tests go through a World,
 * whose frame end and shutdown trigger the saves, while the others call Save themselves.
 */
#include "engine/services/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/service_systems.h"
#include "tests/engine/services/temp_dir.h"

namespace {

using engine::Preferences;
using test_support::Files_Starting_With;
using test_support::Read_Bytes;
using test_support::Temp_Dir;
using test_support::Write_Bytes;
namespace fs = std::filesystem;

class Preferences_Test : public ::testing::Test {
  protected:
    // The console switch is static, so TearDown has to turn it back on or later tests in the same
    // program would run with it off.
    void SetUp() override { engine::Log::Set_Console(false); }
    void TearDown() override { engine::Log::Set_Console(true); }

    fs::path File() const { return dir.Path() / "prefs.json"; }
    fs::path Backup() const { return dir.Path() / "prefs.json.bak"; }
    fs::path Temp() const { return dir.Path() / "prefs.json.tmp"; }
    // The default prefix matches kept main files only. A kept backup is named
    // prefs.json.bak.corrupt-..., which does not begin with prefs.json.corrupt-, so the two can be
    // counted apart.
    std::vector<fs::path> Kept(const std::string& name = "prefs.json.corrupt-") const {
        return Files_Starting_With(dir.Path(), name);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own
    // folder.
    Temp_Dir dir;
};

TEST_F(Preferences_Test, Values_Are_Written_At_The_End_Of_A_Changing_Frame_And_Survive_A_Restart) {
    {
        engine::World world(test_support::World_In(dir.Path()));
        engine::Add_Service_Systems(world, {});
        Preferences& prefs = Preferences::Of(world);
        EXPECT_EQ(&prefs, world.Get_System<Preferences>());
        prefs.Set_Int("Coins", 120);
        prefs.Set_String("Shop_Data", R"({"Hat":2})");
        // The setters change memory only; the file appears when the frame ends.
        EXPECT_FALSE(fs::exists(File()));
        world.Step(1.0f / 60.0f);
        ASSERT_TRUE(fs::exists(File()));

        // Integers and strings keep their JSON kinds.
        const auto doc = nlohmann::json::parse(Read_Bytes(File()));
        EXPECT_TRUE(doc.at("Coins").is_number_integer());
        EXPECT_EQ(doc.at("Coins").get<int>(), 120);
        EXPECT_EQ(doc.at("Shop_Data").get<std::string>(), R"({"Hat":2})");
        // nlohmann::json keeps object keys sorted, so this also pins the key order of the file,
        // not just the two-space indent and the closing newline.
        EXPECT_EQ(Read_Bytes(File()), doc.dump(2) + "\n");  // the layout earlier builds wrote

        // A frame without a change writes nothing; setting a key to its value is no change.
        fs::remove(File());
        // With the file gone, even a rewrite of identical content would show, because it would
        // bring the file back.
        prefs.Set_Int("Coins", 120);
        world.Step(1.0f / 60.0f);
        EXPECT_FALSE(fs::exists(File()));

        // A change made after the last frame is written at exit.
        prefs.Set_Int("Current_Level_Index", 3);
        // No frame runs between the change and the shutdown, so only the shutdown can have written
        // the 3 that is read below.
        world.Shutdown();
    }
    Preferences again(dir.Path());
    EXPECT_EQ(again.Get_Int("Coins"), 120);
    EXPECT_EQ(again.Get_String("Shop_Data"), R"({"Hat":2})");
    EXPECT_EQ(again.Get_Int("Current_Level_Index"), 3);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(Preferences_Test, A_Key_Of_The_Other_Kind_Reads_As_Missing) {
    // Built without a folder, the store works purely in memory.
    Preferences prefs;
    prefs.Set_Int("Coins", 5);
    prefs.Set_String("Shop_Data", "7");
    EXPECT_EQ(prefs.Get_String("Coins", "none"), "none");
    // The string "7" is not converted to a number: the getter returns the caller's fallback, here
    // -1. Without a fallback a missing key gives 0 or an empty string, as the next two lines
    // check.
    EXPECT_EQ(prefs.Get_Int("Shop_Data", -1), -1);
    EXPECT_EQ(prefs.Get_Int("Save_Data_Version"), 0);
    EXPECT_EQ(prefs.Get_String("Missing"), "");
    // Changing the kind of a key replaces it.
    prefs.Set_String("Coins", "many");
    EXPECT_EQ(prefs.Get_Int("Coins", -1), -1);
    EXPECT_EQ(prefs.Get_String("Coins"), "many");
}

TEST_F(Preferences_Test, The_Data_Folder_Is_Made_When_Missing) {
    const fs::path nested = dir.Path() / "a" / "b";
    Preferences prefs(nested);
    // Both missing levels are made by the constructor, before anything is saved.
    EXPECT_TRUE(fs::is_directory(nested));
    prefs.Set_Int("Coins", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(nested / "prefs.json"));
}

TEST_F(Preferences_Test, A_Bad_File_Is_Kept_Aside_Byte_For_Byte_And_The_Store_Starts_Empty) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The garbage case passes its length because it starts with a zero byte, which would otherwise
    // end the string at once. The 11 bytes take in the literal's own closing zero.
    const std::vector<Case> cases = {
        {"torn", R"({"Coins": 12, "Shop_Da)"},
        {"empty", ""},
        {"garbage", std::string("\x00\xff\xfe junk \x01", 11)},
        {"not an object", "[1, 2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir case_dir;
        const fs::path file = case_dir.Path() / "prefs.json";
        Write_Bytes(file, c.bytes);
        // The capture has to exist before the store, since the lines checked below are logged by
        // the constructor.
        engine::Log_Capture log;

        Preferences prefs(case_dir.Path());
        // The torn text holds a complete "Coins": 12, yet it is not salvaged: a file that does not
        // parse is refused as a whole.
        EXPECT_FALSE(prefs.Has_Key("Coins"));
        EXPECT_FALSE(prefs.Has_Key("Shop_Data"));
        // The bad file is moved, not copied, which leaves the name free for the next save.
        EXPECT_FALSE(fs::exists(file));
        const auto kept = Files_Starting_With(case_dir.Path(), "prefs.json.corrupt-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(Read_Bytes(kept[0]), c.bytes);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Error);
        // The log line must name the kept file, so that someone reading the log can find it.
        EXPECT_NE(log.Lines()[0].Text.find(kept[0].filename().string()), std::string::npos);
        EXPECT_TRUE(log.Contains("going on with an empty store"));

        // The game goes on and saves; the kept file stays as it was.
        prefs.Set_Int("Coins", 4);
        EXPECT_TRUE(prefs.Save());
        EXPECT_EQ(Preferences(case_dir.Path()).Get_Int("Coins"), 4);
        EXPECT_EQ(Read_Bytes(kept[0]), c.bytes);
    }
}

// Text the parser refuses by its limits, not by its grammar.
std::vector<std::pair<const char*, std::string>> Past_The_Parser_Limits() {
    // Each text is well-formed JSON. Both numbers lie beyond the largest double, about 1.8e308,
    // and the brackets balance, so only their depth is the trouble.
    return {
        {"number past a double", R"({"Coins": 1e400})"},
        {"400-digit integer", R"({"Coins": )" + std::string(400, '9') + "}"},
        {"nested 40000 deep", std::string(40000, '[') + std::string(40000, ']')},
        {"value nested 40000 deep",
         R"({"Coins": 1, "Shop_Data": )" + std::string(40000, '[') + std::string(40000, ']') + "}"},
    };
}

TEST_F(Preferences_Test, A_File_Past_The_Parser_Limits_Is_Kept_Aside_And_The_Other_File_Serves) {
    for (const auto& [name, bytes] : Past_The_Parser_Limits()) {
        for (const bool in_backup : {false, true}) {
            SCOPED_TRACE(std::string(name) + (in_backup ? " in the backup" : " in the main file"));
            Temp_Dir case_dir;
            const fs::path file = case_dir.Path() / "prefs.json";
            const fs::path backup = case_dir.Path() / "prefs.json.bak";
            // A bad main file goes on with a good backup; a bad backup with no main file
            // goes on with an empty store.
            Write_Bytes(in_backup ? backup : file, bytes);
            if (!in_backup) Write_Bytes(backup, R"({"Coins": 8})");
            // With the bad text in the backup this gives prefs.json.bak.corrupt-, otherwise
            // prefs.json.corrupt-.
            const auto kept_name = std::string(in_backup ? "prefs.json.bak" : "prefs.json") + ".corrupt-";
            {
                engine::Log_Capture log;
                Preferences prefs(case_dir.Path());
                // With no usable file the key is missing and reads as the default 0; with the good
                // backup it reads 8.
                EXPECT_EQ(prefs.Get_Int("Coins"), in_backup ? 0 : 8);
                const auto kept = Files_Starting_With(case_dir.Path(), kept_name);
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(Read_Bytes(kept[0]), bytes);
                // Falling back to the backup adds no line of its own: the bad file and what the
                // store goes on with share one error.
                ASSERT_EQ(log.Lines().size(), 1u);
                EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Error);
                EXPECT_NE(log.Lines()[0].Text.find(kept[0].filename().string()), std::string::npos);
                prefs.Set_Int("Coins", 9);
                EXPECT_TRUE(prefs.Save());
            }
            // The next start is a quiet one.
            engine::Log_Capture log;
            // The bad file now has another name and the save has put a good main file in place, so
            // this start finds nothing to report.
            EXPECT_EQ(Preferences(case_dir.Path()).Get_Int("Coins"), 9);
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(Preferences_Test, The_Store_Text_Parses_Without_A_File) {
    EXPECT_FALSE(Preferences::Parse_Store_Text("").Ok);
    for (const auto& [name, bytes] : Past_The_Parser_Limits()) {
        const Preferences::Parsed_Store parsed = Preferences::Parse_Store_Text(bytes);
        EXPECT_FALSE(parsed.Ok) << name;
        EXPECT_FALSE(parsed.Reason.empty()) << name;
    }
    // Members are told apart by the text around them, never by what is inside a string.
    using Kept = Preferences::Kept_Json;
    const Preferences::Parsed_Store parsed = Preferences::Parse_Store_Text(
        "\xEF\xBB\xBF {\"k\\\"}\" : [ \"]},\\\\\", {\"x\":\"{\"} ] ,\"n\":1e-3,\r\n\t\"s\":\"v\","
        "\"twice\":1,\"twice\":true, \"\\u00e9\" : 2 }\n");
    ASSERT_TRUE(parsed.Ok) << parsed.Reason;
    EXPECT_EQ(parsed.Values, (Preferences::Map{{"k\"}", Kept{"[ \"]},\\\\\", {\"x\":\"{\"} ]"}},
                                               {"n", Kept{"1e-3"}},
                                               {"s", "v"},
                                               {"twice", Kept{"true"}},
                                               {"\xC3\xA9", 2}}));
}

// A value the game cannot read is no reason to start the player over.
TEST_F(Preferences_Test, A_Value_Of_Neither_Kind_Reads_As_Missing_And_Is_Written_Back_As_It_Stands) {
    // These would change if they went through a number type or a JSON dump: 1.50 would come back
    // as 1.5. The last three are integers outside the int range: 3000000000 is above 2147483647,
    // -2147483649 is one below the lowest int, and 18446744073709551616 is 2 to the 64th. They are
    // kept as text rather than wrapped or clamped.
    const std::vector<std::string> values = {
        "1.50",
        "1E5",
        "-0.0",
        "true",
        "null",
        R"([1, "a" ,{"b":2}])",
        "{\n    \"Hat\": 1,\n    \"a\": []\n  }",
        "3000000000",
        "-2147483649",
        "18446744073709551616",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        Temp_Dir case_dir;
        const fs::path file = case_dir.Path() / "prefs.json";
        Write_Bytes(file, "{\"Coins\": 12, \"Odd\": " + value + ", \"Shop_Data\": \"x\"}");
        {
            engine::Log_Capture log;
            Preferences prefs(case_dir.Path());
            EXPECT_EQ(prefs.Get_Int("Coins"), 12);
            EXPECT_EQ(prefs.Get_String("Shop_Data"), "x");
            EXPECT_EQ(prefs.Get_Int("Odd", -1), -1);
            EXPECT_EQ(prefs.Get_String("Odd", "none"), "none");
            // Has_Key answers for the key alone, so it is true here although both getters fall
            // back.
            EXPECT_TRUE(prefs.Has_Key("Odd"));
            EXPECT_TRUE(Files_Starting_With(case_dir.Path(), "prefs.json.corrupt-").empty());
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Warning);
            EXPECT_TRUE(log.Contains("\"Odd\""));

            prefs.Set_Int("Coins", 13);
            ASSERT_TRUE(prefs.Save());
        }
        // The file is written anew in the store's own layout, but the odd value is put in
        // character for character, including the line breaks and indent of the multi-line object.
        EXPECT_EQ(Read_Bytes(file),
                  "{\n  \"Coins\": 13,\n  \"Odd\": " + value + ",\n  \"Shop_Data\": \"x\"\n}\n");
        EXPECT_EQ(Preferences(case_dir.Path()).Get_Int("Coins"), 13);
    }

    // Setting or deleting the key is what replaces the kept value.
    Write_Bytes(File(), R"({"A": 1.5, "B": [], "C": null})");
    Preferences prefs(dir.Path());
    // A is replaced by an int, B is dropped, and the untouched C is written back as null.
    prefs.Set_Int("A", 2);
    prefs.Delete_Key("B");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Read_Bytes(File()), "{\n  \"A\": 2,\n  \"C\": null\n}\n");
    // Kept values go too, so C does not come back.
    prefs.Delete_All();
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Read_Bytes(File()), "{}\n");
}

TEST_F(Preferences_Test, A_Second_Bad_File_Never_Overwrites_The_First_Kept_One) {
    Write_Bytes(File(), "first {");
    // The temporary store is enough: its constructor already moves the bad file aside.
    Preferences{dir.Path()};
    Write_Bytes(File(), "second {");
    Preferences{dir.Path()};
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents = {Read_Bytes(kept[0]), Read_Bytes(kept[1])};
    // The order in which the two kept files are listed does not matter, so their contents are
    // sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first {", "second {"}));
}

TEST_F(Preferences_Test, The_Previous_Good_File_Is_The_Backup_And_Serves_When_The_Main_File_Is_Bad_Or_Gone) {
    {
        Preferences prefs(dir.Path());
        prefs.Set_Int("Coins", 10);
        ASSERT_TRUE(prefs.Save());
        // The first save has no earlier file to keep, so a backup appears only with the second
        // one: 10 in the backup, 20 in the main file.
        EXPECT_FALSE(fs::exists(Backup()));
        prefs.Set_Int("Coins", 20);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(nlohmann::json::parse(Read_Bytes(Backup())).at("Coins"), 10);
    EXPECT_EQ(nlohmann::json::parse(Read_Bytes(File())).at("Coins"), 20);
    const std::string good_backup = Read_Bytes(Backup());

    Write_Bytes(File(), R"({"Coins": 2)");
    {
        engine::Log_Capture log;
        Preferences prefs(dir.Path());
        EXPECT_EQ(prefs.Get_Int("Coins"), 10);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("going on with the backup"));
        EXPECT_EQ(Kept().size(), 1u);
        // The first save after recovering keeps the good backup as it was.
        prefs.Set_Int("Coins", 11);
        ASSERT_TRUE(prefs.Save());
        // The bad main file was moved aside at the start, so this save finds no previous main file
        // to keep. The backup stays at 10 while the new main file holds 11.
        EXPECT_EQ(Read_Bytes(Backup()), good_backup);
    }

    fs::remove(File());
    engine::Log_Capture log;
    // The 11 went with the main file, so the backup's 10 is what remains.
    EXPECT_EQ(Preferences(dir.Path()).Get_Int("Coins"), 10);
    EXPECT_TRUE(log.Contains("is missing; going on with the backup"));
}

TEST_F(Preferences_Test, A_Bad_Main_File_And_A_Bad_Backup_Are_Both_Kept_And_The_Store_Starts_Empty) {
    Write_Bytes(File(), "{");
    Write_Bytes(Backup(), "}");
    engine::Log_Capture log;
    Preferences prefs(dir.Path());
    EXPECT_FALSE(prefs.Has_Key("Coins"));
    ASSERT_EQ(Kept().size(), 1u);
    ASSERT_EQ(Kept("prefs.json.bak.corrupt-").size(), 1u);
    EXPECT_EQ(Read_Bytes(Kept()[0]), "{");
    EXPECT_EQ(Read_Bytes(Kept("prefs.json.bak.corrupt-")[0]), "}");
    // Each bad file gets a line here, against the single line when a good backup takes over.
    EXPECT_EQ(log.Lines().size(), 2u);
}

// A write that stops at one of its steps plays a crash there: whatever is on disk must
// give either the old values or the new ones, never a torn store.
TEST_F(Preferences_Test, A_Crash_During_A_Write_Leaves_A_Whole_Store) {
    // The rename is the turning point: stopped before it, a restart reads the old 1; stopped after
    // it, the new 2.
    struct Case {
        const char* name;
        Preferences::Write_Step step;
        int coins_after_restart;
    };
    const std::vector<Case> cases = {
        {"temp written, not renamed", Preferences::Write_Step::Temp_Written, 1},
        {"backup kept, not renamed", Preferences::Write_Step::Backup_Kept, 1},
        {"renamed, folder not synced", Preferences::Write_Step::Renamed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir case_dir;
        {
            Preferences prefs(case_dir.Path());
            prefs.Set_Int("Coins", 1);
            ASSERT_TRUE(prefs.Save());
            prefs.Set_Int("Coins", 2);
            prefs.Stop_Next_Write_After(c.step);
            // False means the write did not run to its end, not that the disk is unchanged: in the
            // last case the new file is already in place.
            EXPECT_FALSE(prefs.Save());
        }
        engine::Log_Capture log;
        Preferences restarted(case_dir.Path());
        EXPECT_EQ(restarted.Get_Int("Coins"), c.coins_after_restart);
        EXPECT_TRUE(Files_Starting_With(case_dir.Path(), "prefs.json.corrupt-").empty());
        // A missing main file would be logged, so silence here also shows that keeping the backup
        // leaves the main file where it is until the rename.
        EXPECT_TRUE(log.Lines().empty());
        // The stale temporary file does not get in the way of the next write.
        restarted.Set_Int("Coins", 3);
        EXPECT_TRUE(restarted.Save());
        EXPECT_EQ(Preferences(case_dir.Path()).Get_Int("Coins"), 3);
        EXPECT_TRUE(Files_Starting_With(case_dir.Path(), "prefs.json.tmp").empty());
    }
}

TEST_F(Preferences_Test, A_Torn_Leftover_Temp_File_Is_Ignored) {
    Write_Bytes(File(), R"({"Coins": 7})");
    // The leftover is neither read for its 9 nor set aside as corrupt; the main file's 7 stands.
    Write_Bytes(Temp(), R"({"Coins": 9, "Sh)");
    Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.Get_Int("Coins"), 7);
    EXPECT_TRUE(Kept().empty());
}

// Whatever sits where the temporary files used to be named can neither block, redirect nor stop
// a save: a pipe would hang the open, a link would write through to its target, a folder would
// refuse every write.
TEST_F(Preferences_Test, Files_Planted_At_The_Temporary_Names_Leave_Saves_Working) {
    // The lambdas capture nothing and so convert to a plain function pointer. Only the link uses
    // the outside path.
    struct Case {
        const char* name;
        void (*plant)(const fs::path& at, const fs::path& outside);
    };
    const Case cases[] = {
        {"pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link out", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
        {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Dir case_dir;
        // A second folder puts the link's target outside the store's own, where a write through
        // the link would show.
        Temp_Dir elsewhere;
        const fs::path data = case_dir.Path() / "data";
        fs::create_directory(data);
        const fs::path outside = elsewhere.Path() / "victim";
        Write_Bytes(outside, "not yours");
        const char* planted_names[] = {"prefs.json.tmp", "prefs.json.bak.tmp", "prefs.json.copy.tmp"};
        for (const char* name : planted_names) c.plant(data / name, outside);

        engine::Log_Capture log;
        {
            Preferences prefs(data);
            prefs.Set_Int("Coins", 1);
            EXPECT_TRUE(prefs.Save());
            // The second save keeps a backup of the first.
            prefs.Set_Int("Coins", 2);
            EXPECT_TRUE(prefs.Save());
        }
        EXPECT_EQ(Preferences(data).Get_Int("Coins"), 2);
        EXPECT_NE(Read_Bytes(data / "prefs.json.bak").find("\"Coins\": 1"), std::string::npos);
        // GoogleTest evaluates the streamed message only on failure, so the index is used only
        // when there is a line to show.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].Text;
        EXPECT_EQ(Read_Bytes(outside), "not yours");
        // symlink_status looks at the entry itself and does not follow a link, so this checks that
        // the planted pipe, link or folder is still there.
        for (const char* name : planted_names)
            EXPECT_TRUE(fs::exists(fs::symlink_status(data / name))) << name;
    }
}

TEST_F(Preferences_Test, A_Failed_Write_Is_Logged_Once_And_Tried_Again_At_The_Next_Change) {
    // A file where the data folder should be: nothing can be written under it.
    const fs::path blocked = dir.Path() / "blocked";
    Write_Bytes(blocked, "x");
    engine::Log_Capture log;
    engine::World world(test_support::World_In(blocked));
    engine::Add_Service_Systems(world, {});
    Preferences& prefs = Preferences::Of(world);
    // Drops whatever was logged while the systems were set up, so the counts below cover failed
    // saves only.
    log.Clear();

    prefs.Set_Int("Coins", 5);
    // Three frames but one line: after a failure, the frames that follow stay quiet until a value
    // changes.
    for (int i = 0; i < 3; ++i) world.Step(0.1f);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("could not save"));
    // The store stays dirty and keeps the 5 in memory, so a failed save loses nothing while the
    // game runs.
    EXPECT_TRUE(prefs.Dirty());
    EXPECT_EQ(prefs.Get_Int("Coins"), 5);

    prefs.Set_Int("Coins", 6);
    world.Step(0.1f);
    EXPECT_EQ(log.Lines().size(), 2u);

    // Once the folder can be made, the next change is saved.
    fs::remove(blocked);
    // The folder did not exist when the store was built, so the save itself has to make it.
    prefs.Set_Int("Coins", 7);
    world.Step(0.1f);
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(Preferences(blocked).Get_Int("Coins"), 7);
}

TEST_F(Preferences_Test, Without_A_Data_Folder_Nothing_Is_Written) {
    engine::World world;
    engine::Add_Service_Systems(world, {});
    Preferences& prefs = Preferences::Of(world);
    EXPECT_TRUE(prefs.File_Path().empty());
    prefs.Set_Int("Coins", 1);
    world.Step(0.1f);
    // With no file to write, the end of the frame still clears the dirty flag, and the value stays
    // readable in memory.
    EXPECT_FALSE(prefs.Dirty());
    EXPECT_EQ(prefs.Get_Int("Coins"), 1);
}

}  // namespace
