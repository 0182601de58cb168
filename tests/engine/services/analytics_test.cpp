/*
 * Checks the event log both as a record in memory and as a file with one JSON object per line. The
 * tests send events through a world's system or through a log built directly on a temporary
 * folder, then read the file back. They also cover a missing folder, a torn last line, a link or
 * FIFO in the file's place, a full file, and a full file that cannot be moved. Where no file can
 * be written, the record in memory still takes the events, up to a limit of its own.
 */
#include "engine/services/analytics.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/services/service_systems.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

using engine::Analytics;
using engine::Analytics_Event_Kind;
using test_support::Read_Bytes;
using test_support::Read_Lines;
using test_support::Temp_Dir;
using test_support::Write_Bytes;
namespace fs = std::filesystem;

TEST(Analytics, Every_Event_Is_One_Json_Line_With_A_Time_And_Is_Recorded) {
    Temp_Dir dir;
    engine::World world(test_support::World_In(dir.Path()));
    engine::Add_Service_Systems(world, {});
    Analytics& a = Analytics::Of(world);
    EXPECT_EQ(&a, world.Get_System<Analytics>());

    a.Initialise();
    a.Initialise();  // only once
    a.Progression_Event(engine::Progression_Status::Complete, "Level000_Level_1");
    a.Design_Event("Buy_Now_On_Shop:Hat");
    a.Ad_Event(engine::Ad_Action::Reward_Received, engine::Ad_Type::Rewarded_Video, "AdMob", "General");

    // Five calls leave four records, because the second Initialise adds nothing.
    ASSERT_EQ(a.Recorded().size(), 4u);
    EXPECT_TRUE(a.Initialised());
    EXPECT_EQ(a.Recorded()[0].Kind, Analytics_Event_Kind::Initialise);
    EXPECT_EQ(a.Recorded()[1].Progression, "Level000_Level_1");
    EXPECT_EQ(a.Recorded()[2].Event_Id, "Buy_Now_On_Shop:Hat");
    EXPECT_EQ(a.Recorded()[3].Network, "AdMob");

    // Each line is on disk as soon as it is sent.
    const auto lines = Read_Lines(dir.Path() / "analytics.ndjson");
    ASSERT_EQ(lines.size(), 4u);
    std::vector<nlohmann::json> events;
    for (const auto& line : lines) events.push_back(nlohmann::json::parse(line));
    for (const auto& e : events) {
        ASSERT_TRUE(e.at("time").is_string());
        EXPECT_EQ(e.at("time").get<std::string>().size(), std::string("2024-01-01T00:00:00.000Z").size());
    }
    EXPECT_EQ(events[0].at("event"), "initialise");
    EXPECT_EQ(events[1].at("event"), "progression");
    EXPECT_EQ(events[1].at("status"), "complete");
    EXPECT_EQ(events[1].at("progression"), "Level000_Level_1");
    EXPECT_EQ(events[2].at("event"), "design");
    EXPECT_EQ(events[2].at("event_id"), "Buy_Now_On_Shop:Hat");
    EXPECT_EQ(events[3].at("event"), "ad");
    EXPECT_EQ(events[3].at("action"), "reward_received");
    EXPECT_EQ(events[3].at("ad_type"), "rewarded_video");
    EXPECT_EQ(events[3].at("network"), "AdMob");
    EXPECT_EQ(events[3].at("placement"), "General");

    // A later run adds to the same file.
    world.Shutdown();
    // A new log on the same folder stands for the later run. Initialise counts once per log, not
    // once per file, so the four lines become five.
    Analytics next(dir.Path());
    next.Initialise();
    EXPECT_EQ(Read_Lines(dir.Path() / "analytics.ndjson").size(), 5u);
}

TEST(Analytics, Without_A_Data_Folder_There_Is_No_File) {
    Temp_Dir dir;
    const auto before = std::filesystem::current_path();
    // A file opened under a bare relative name would land in the working directory, so that is
    // pointed at an empty folder which must still be empty at the end.
    std::filesystem::current_path(dir.Path());
    {
        engine::World world;
        engine::Add_Service_Systems(world, {});
        Analytics& a = Analytics::Of(world);
        a.Initialise();
        a.Design_Event("Skip_On_Unlock:Hat");
        EXPECT_EQ(a.Recorded().size(), 2u);
        EXPECT_TRUE(a.File_Path().empty());
        world.Shutdown();
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(Analytics, After_A_Torn_Last_Line_The_Next_Event_Starts_A_Line_Of_Its_Own) {
    Temp_Dir dir;
    // The second line has no newline at its end, so plain appending would join the next event to
    // it and spoil both. The four lines expected are the whole one, the torn one and the two new
    // events.
    Write_Bytes(dir.Path() / "analytics.ndjson",
                "{\"time\":\"2024-01-01T00:00:00.000Z\",\"event\":\"initialise\"}\n{\"time\":\"2024-01-0");
    Analytics a(dir.Path());
    a.Initialise();
    a.Design_Event("Skip_On_Unlock:Hat");

    const auto lines = Read_Lines(dir.Path() / "analytics.ndjson");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(nlohmann::json::accept(lines[0]));
    EXPECT_EQ(lines[1], "{\"time\":\"2024-01-0");  // only the torn line is lost
    ASSERT_TRUE(nlohmann::json::accept(lines[2])) << lines[2];
    ASSERT_TRUE(nlohmann::json::accept(lines[3])) << lines[3];
    EXPECT_EQ(nlohmann::json::parse(lines[2]).at("event"), "initialise");
    EXPECT_EQ(nlohmann::json::parse(lines[3]).at("event_id"), "Skip_On_Unlock:Hat");
}

TEST(Analytics, A_Link_Or_A_FIFO_At_The_Name_Is_Not_Used_And_Events_Stay_In_Memory) {
    Temp_Dir outside, to_file, dangling, fifo;
    // One link target exists and the other does not: writing through the links would change the
    // first or create the second, and both are checked at the end.
    const fs::path kept = outside.Path() / "kept.txt", made = outside.Path() / "made.txt";
    Write_Bytes(kept, "untouched");
    fs::create_symlink(kept, to_file.Path() / "analytics.ndjson");
    fs::create_symlink(made, dangling.Path() / "analytics.ndjson");
    // A FIFO nobody reads would hold the game at its first event if it were opened for writing.
    ASSERT_EQ(::mkfifo((fifo.Path() / "analytics.ndjson").c_str(), 0644), 0);

    for (const fs::path& dir : {to_file.Path(), dangling.Path(), fifo.Path()}) {
        test::Quiet_Log quiet;
        // Set up before the log is built, so an error raised during its construction counts too.
        // Two events follow but one line is expected: the failure is told once, not per event.
        engine::Log_Capture log;
        Analytics a(dir);
        a.Initialise();
        a.Design_Event("Skip_On_Unlock:Hat");
        EXPECT_EQ(a.Recorded().size(), 2u);
        ASSERT_EQ(log.Lines().size(), 1u) << dir;
        EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Error);
        EXPECT_NE(log.Lines()[0].Text.find((dir / "analytics.ndjson").string()), std::string::npos);
    }
    EXPECT_EQ(Read_Bytes(kept), "untouched");
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo.Path() / "analytics.ndjson")));
}

// Numbered design events, so the files show whether one went missing.
std::vector<int> Numbers_In(const fs::path& file) {
    std::vector<int> out;
    for (const std::string& line : Read_Lines(file)) {
        const auto e = nlohmann::json::parse(line);  // every line whole
        // Skips the two characters of "n:", so "n:17" gives 17.
        out.push_back(std::stoi(e.at("event_id").get<std::string>().substr(2)));
    }
    return out;
}

TEST(Analytics, The_File_Starts_Anew_At_Its_Size_With_One_Older_File_And_No_Event_Lost_Between) {
    Temp_Dir dir;
    const fs::path file = dir.Path() / "analytics.ndjson", older = dir.Path() / "analytics.ndjson.1";
    constexpr std::uintmax_t limit = 400;
    int sent = 0;
    {
        Analytics a(dir.Path());
        a.Set_File_Limit(limit);
        for (; sent < 40; ++sent) {
            a.Design_Event("n:" + std::to_string(sent));
            ASSERT_LE(fs::file_size(file), limit);
            if (fs::exists(older)) {
                ASSERT_LE(fs::file_size(older), limit);
                // The two files end at the latest event and follow on without a gap.
                std::vector<int> both = Numbers_In(older);
                // The older file goes first, since its events came before those in the current
                // one; the joined numbers must then rise by one, as in 11, 12, 13.
                for (int n : Numbers_In(file)) both.push_back(n);
                ASSERT_EQ(both.back(), sent);
                for (size_t i = 1; i < both.size(); ++i) ASSERT_EQ(both[i], both[i - 1] + 1);
                // At least the size's worth of lines that came before the latest are kept.
                ASSERT_GT(fs::file_size(older) + fs::file_size(file), limit);
            }
        }
        EXPECT_EQ(a.Recorded().size(), 40u);
    }
    // Forty lines need far more than twice 400 bytes, so the file has moved several times, and a
    // later move replaces the older file.
    EXPECT_EQ(test_support::Files_Starting_With(dir.Path(), "analytics").size(), 2u);

    // A later run that finds the file full starts the next one at its first event.
    const std::vector<int> in_file = Numbers_In(file);
    Analytics next(dir.Path());
    // With the limit at the file's present size not one more line fits, so the very next event
    // must move the file first. in_file was read beforehand because the move changes both files.
    next.Set_File_Limit(fs::file_size(file));
    next.Design_Event("n:" + std::to_string(sent));
    EXPECT_EQ(Numbers_In(older), in_file);
    EXPECT_EQ(Numbers_In(file), std::vector<int>{sent});
}

TEST(Analytics, A_Full_File_That_Cannot_Be_Moved_Keeps_Events_In_Memory_And_Stops_Growing) {
    Temp_Dir dir;
    // A folder with something in it takes the older file's name, so a rename onto it fails.
    fs::create_directories(dir.Path() / "analytics.ndjson.1" / "in_the_way");
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    Analytics a(dir.Path());
    a.Set_File_Limit(200);
    for (int i = 0; i < 20; ++i) a.Design_Event("n:" + std::to_string(i));
    // Twenty lines would need 480 bytes for their 24-character times alone, so the limit is met
    // well before the last event; one log line covers all the events that no longer fit.
    EXPECT_LE(fs::file_size(dir.Path() / "analytics.ndjson"), 200u);
    EXPECT_EQ(a.Recorded().size(), 20u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("analytics.ndjson.1"));
}

TEST(Analytics, The_Record_In_Memory_Keeps_The_Latest_Events_Up_To_Its_Limit) {
    Analytics a;
    a.Set_Recorded_Limit(8);
    for (int i = 0; i < 100; ++i) {
        a.Design_Event("n:" + std::to_string(i));
        ASSERT_LE(a.Recorded().size(), 8u);
        // A quarter at most is dropped at a time.
        ASSERT_GE(a.Recorded().size(), std::min<size_t>(static_cast<size_t>(i) + 1, 6u));
        ASSERT_EQ(a.Recorded().back().Event_Id, "n:" + std::to_string(i));
        for (size_t k = 1; k < a.Recorded().size(); ++k)
            ASSERT_EQ(std::stoi(a.Recorded()[k].Event_Id.substr(2)),
                      std::stoi(a.Recorded()[k - 1].Event_Id.substr(2)) + 1);
    }
}

}  // namespace
