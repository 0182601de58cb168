// The real runner program with its data folder: the store and the analytics file as a
// player's machine sees them across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/services/preferences.h"
#include "tests/engine/services/temp_dir.h"

namespace {

using test_support::Files_Starting_With;
using test_support::Read_Bytes;
using test_support::Read_Lines;
using test_support::Temp_Dir;
using test_support::Write_Bytes;

int Run_Runner(const std::filesystem::path& data_dir) {
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                std::string(RUNNER_BINARY) + "' --headless --frames 10 --data-dir '" +
                                data_dir.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(Service_Systems, Runner_Starts_Analytics_With_The_Initialisation_And_Survives_A_Bad_Store) {
    Temp_Dir dir;
    const auto data = dir.Path() / "data";  // made by the runner
    ASSERT_EQ(Run_Runner(data), 0);
    const auto lines = Read_Lines(data / "analytics.ndjson");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("event"), "initialise");

    // A torn store from an earlier crash: the game still starts, the file is kept as it was.
    const std::string torn = R"({"Coins": 40, "Current_Lev)";
    Write_Bytes(data / "prefs.json", torn);
    ASSERT_EQ(Run_Runner(data), 0);
    const auto kept = Files_Starting_With(data, "prefs.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read_Bytes(kept[0]), torn);
    EXPECT_EQ(Read_Lines(data / "analytics.ndjson").size(), lines.size() + 1);
}

// Nothing in the game writes keys yet (saving comes with Game_Control's save work), so the
// store is seeded here: two runs must keep the values whole.
TEST(Service_Systems, Runner_Keeps_Stored_Values_Across_Runs) {
    Temp_Dir dir;
    {
        engine::Preferences prefs(dir.Path());
        prefs.Set_Int("Coins", 250);
        prefs.Set_Int("Current_Level_Index", 4);
        prefs.Set_String("Shop_Data", R"({"Hat":3})");
        prefs.Set_Int("Save_Data_Version", 1);
        ASSERT_TRUE(prefs.Save());
    }
    ASSERT_EQ(Run_Runner(dir.Path()), 0);
    ASSERT_EQ(Run_Runner(dir.Path()), 0);
    engine::Preferences prefs(dir.Path());
    EXPECT_EQ(prefs.Get_Int("Coins"), 250);
    EXPECT_EQ(prefs.Get_Int("Current_Level_Index"), 4);
    EXPECT_EQ(prefs.Get_String("Shop_Data"), R"({"Hat":3})");
    EXPECT_EQ(prefs.Get_Int("Save_Data_Version"), 1);
    EXPECT_TRUE(Files_Starting_With(dir.Path(), "prefs.json.corrupt-").empty());
}

}  // namespace
