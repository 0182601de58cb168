// `runner --bot` over every shipped level with the default tuning: a finger tapping three times
// a second wins each level's duel, one tapping once in two seconds loses each.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Sizes the tests in this file: the --levels value, the table of rewards and the number of
// side-by-side runs. Index i goes with scene "Level_<i+1>", so index 4 is "Level_5", and a further
// level needs its own entry in the table too.
constexpr int Shipped_Levels = 5;

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// Parses one JSON value per line. A report that was never made gives no rows, which the size
// checks of the callers catch, while a blank or damaged line makes parse throw and fails the test.
std::vector<json> Rows(const fs::path& report) {
    std::vector<json> rows;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) rows.push_back(json::parse(line));
    return rows;
}

class Bot_Levels : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("bot_levels_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A data folder whose save resumes at `level_index`, as a returning player's does.
    fs::path Save_At(int level_index) {
        // The index is in the folder's name because the losing runs are alive together and must
        // not share a save.
        const fs::path data = dir / ("data_" + std::to_string(level_index));
        fs::create_directories(data);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a runner can open it.
        std::ofstream(data / "prefs.json")
            << json{{"Current_Level_Index", level_index}, {"Save_Data_Version", 1}};
        return data;
    }
    // The taps are passed as text, so the runner gets "0.5" exactly as written. The closing 2>&1
    // puts error messages into the output that the checks print when they fail.
    std::string Command(const fs::path& data, const fs::path& report, int levels, const char* taps) const {
        return std::string("\"") + RUNNER_BINARY + "\" --headless --bot --levels " + std::to_string(levels) +
               " --bot-taps-per-second " + taps + " --data-dir " + Quote(data) + " --report " +
               Quote(report) + " 2>&1";
    }

    fs::path dir;
};

}  // namespace

TEST_F(Bot_Levels, ThreeTapsASecondWinEveryLevelInTurn) {
    const fs::path report = dir / "won.ndjson";
    const test::Run_Result r = test::Run_Command(Command(Save_At(0), report, Shipped_Levels, "3"));
    ASSERT_EQ(r.Exit_Code, 0) << r.Output;
    const std::vector<json> rows = Rows(report);
    // Stops the test here when rows are missing, because the loop below indexes rows[i] without a
    // check.
    ASSERT_EQ(rows.size(), static_cast<size_t>(Shipped_Levels)) << r.Output;
    // The main scene's rewards: each revealed after the level of its index.
    const char* const unlocked[Shipped_Levels] = {"Hat_Cap", "Trail_Rainbow", "", "Skin_Ninja", ""};
    for (int i = 0; i < Shipped_Levels; ++i) {
        const json& row = rows[i];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(row["level"], i);
        EXPECT_EQ(row["scene"], "Level_" + std::to_string(i + 1));
        EXPECT_EQ(row["result"], "completed");
        EXPECT_EQ(row["duel"], "won");
        EXPECT_GE(row["multiplier"].get<int>(), 1);
        EXPECT_GT(row["coins"].get<int>(), 0);
        // Worked out from the row itself, so a change of a level's coins does not break it: 40
        // coins at multiplier 3 must pay 120. The two lower bounds above keep it from passing as 0
        // == 0.
        EXPECT_EQ(row["coins_paid"], row["multiplier"].get<int>() * row["coins"].get<int>());
        EXPECT_EQ(row["unlocked_item"], unlocked[i]);
    }
}

TEST_F(Bot_Levels, HalfATapASecondLosesEveryLevel) {
    // One run per level, side by side: a lost level is played again, so each starts from its save.
    std::vector<std::FILE*> runs;
    for (int i = 0; i < Shipped_Levels; ++i)
        runs.push_back(
            ::popen(Command(Save_At(i), dir / ("lost_" + std::to_string(i)), 1, "0.5").c_str(), "r"));
    std::vector<test::Run_Result> results(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        // A run that could not be started has no pipe to read or close. It leaves no report
        // either, so the row count below fails for it.
        if (!runs[i]) continue;
        char buf[4096];
        // Reads to the end of the pipe before closing it, since a runner still writing to a closed
        // pipe would be killed. The length n is needed because fread does not end the buffer with
        // a zero.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, runs[i])) > 0;) results[i].Output.append(buf, n);
        const int status = ::pclose(runs[i]);
        // pclose gives a wait status, not an exit code. A runner ended by a signal has no exit
        // code and becomes -1, which fails the check for 0.
        results[i].Exit_Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    for (int i = 0; i < Shipped_Levels; ++i) {
        const std::string& output = results[i].Output;
        EXPECT_EQ(results[i].Exit_Code, 0) << output;
        const std::vector<json> rows = Rows(dir / ("lost_" + std::to_string(i)));
        ASSERT_EQ(rows.size(), 1u) << output;
        const json& row = rows[0];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(row["level"], i);
        EXPECT_EQ(row["scene"], "Level_" + std::to_string(i + 1));
        EXPECT_EQ(row["result"], "failed");
        EXPECT_EQ(row["duel"], "lost");
        EXPECT_EQ(row["multiplier"], 0);
        EXPECT_EQ(row["coins_paid"], 0);
        EXPECT_EQ(row["unlocked_item"], "") << "no reveal after a lost level";
    }
}
