// `runner --bot` over every shipped level with the default tuning: a finger tapping three times
// a second wins each level's duel within a minute of play, one tapping once in two seconds loses
// each.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shipped_levels.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// At most this many runners at once: the machines that run the tests are shared.
constexpr size_t Side_By_Side = 5;

// The command lines below go through a shell, so the double quotes keep a path with spaces in it
// one argument.
std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// The item each level index reveals, from the main scene's reward table.
std::map<int, std::string> Rewards() {
    // A scene that is missing or does not parse makes json::parse throw, which gtest reports as a
    // failed test instead of carrying on with an empty table.
    std::ifstream in(std::string(RUNNER_SOURCE_ASSETS) + "/scenes/Main.json");
    const json scene = json::parse(in);
    std::map<int, std::string> out;
    for (const json& object : scene["objects"])
        if (object["name"] == "Achievement_Control")
            for (const json& a : object["components"][0]["Achievements"]) {
                const std::string item = a["Shop_Item"];
                // The reward is kept by its last path part: "Shop/Hats/Hat_Cap" becomes "Hat_Cap".
                // A name without a slash stays whole, since rfind gives npos and npos + 1 wraps to
                // 0. A later row for the same level replaces an earlier one.
                out[a["Unlock_Level"].get<int>()] = item.substr(item.rfind('/') + 1);
            }
    return out;
}

// The report holds one JSON value a line. A report that was never made gives no rows, so the
// callers check the row count before they index.
std::vector<json> Rows(const fs::path& report) {
    std::vector<json> rows;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) rows.push_back(json::parse(line));
    return rows;
}

class Bot_Levels : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time in separate folders;
        // remove_all clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("bot_levels_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A data folder whose save resumes at `level_index`, as a returning player's does.
    fs::path Save_At(int level_index) {
        const fs::path data = dir / ("data_" + std::to_string(level_index));
        fs::create_directories(data);
        // The unnamed stream closes at the end of this statement, so the save is complete on disk
        // before a runner is started on it.
        std::ofstream(data / "prefs.json")
            << json{{"Current_Level_Index", level_index}, {"Save_Data_Version", 1}};
        return data;
    }
    // The tap rate is passed as text and reaches the command line as written. The closing 2>&1
    // sends the runner's errors into the captured output, which the assertions print on failure.
    std::string Command(const fs::path& data, const fs::path& report, int levels, const char* taps) const {
        return std::string("\"") + RUNNER_BINARY + "\" --headless --bot --levels " + std::to_string(levels) +
               " --bot-taps-per-second " + taps + " --data-dir " + Quote(data) + " --report " +
               Quote(report) + " 2>&1";
    }

    fs::path dir;
};

}  // namespace

TEST_F(Bot_Levels, ThreeTapsASecondWinEveryLevelInTurn) {
    const std::vector<std::string>& levels = test::Shipped_Level_Names();
    ASSERT_FALSE(levels.empty());
    const fs::path report = dir / "won.ndjson";
    // The save starts at index 0 and the run lasts as many levels as there are names, so row i of
    // the report belongs to levels[i].
    const test::Run_Result r =
        test::Run_Command(Command(Save_At(0), report, static_cast<int>(levels.size()), "3"));
    ASSERT_EQ(r.Exit_Code, 0) << r.Output;
    const std::vector<json> rows = Rows(report);
    // The loop below indexes rows by level, so a short report has to end the test here.
    ASSERT_EQ(rows.size(), levels.size()) << r.Output;
    const std::map<int, std::string> rewards = Rewards();
    for (size_t i = 0; i < levels.size(); ++i) {
        const json& row = rows[i];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(row["level"], i);
        EXPECT_EQ(row["scene"], levels[i]);
        EXPECT_EQ(row["result"], "completed");
        EXPECT_EQ(row["duel"], "won");
        // Half a minute to a minute of game time, the duel and the flight included.
        EXPECT_GE(row["frames"].get<int>(), 30 * 60);
        EXPECT_LE(row["frames"].get<int>(), 60 * 60);
        EXPECT_GE(row["multiplier"].get<int>(), 1);
        EXPECT_GT(row["coins"].get<int>(), 0);
        // The payout is the product of the two: 12 coins at multiplier 3 must pay 36.
        EXPECT_EQ(row["coins_paid"], row["multiplier"].get<int>() * row["coins"].get<int>());
        const auto reward = rewards.find(static_cast<int>(i));
        // A level without a reward still has the field in its row, as an empty string.
        EXPECT_EQ(row["unlocked_item"], reward == rewards.end() ? "" : reward->second);
    }
}

TEST_F(Bot_Levels, HalfATapASecondLosesEveryLevel) {
    const std::vector<std::string>& levels = test::Shipped_Level_Names();
    ASSERT_FALSE(levels.empty());
    // The results are stored by level index, so the checks can wait until all the runs are over.
    std::vector<test::Run_Result> results(levels.size());
    // Each level once, straight from its start, a few side by side.
    for (size_t first = 0; first < levels.size(); first += Side_By_Side) {
        std::vector<std::FILE*> runs;
        // popen returns without waiting, so the whole batch runs at once. The min trims the last
        // batch: with 12 levels the batches start at 0, 5 and 10, and the last holds two.
        for (size_t i = first; i < std::min(first + Side_By_Side, levels.size()); ++i)
            runs.push_back(::popen(
                (std::string("\"") + RUNNER_BINARY + "\" --headless --bot --level " + levels[i] +
                 " --bot-taps-per-second 0.5 --report " + Quote(dir / ("lost_" + levels[i])) + " 2>&1")
                    .c_str(),
                "r"));
        // The pipes are drained in turn; a runner that fills its pipe waits until it is read. The
        // next batch starts only after each run of this one is closed, which keeps the limit on
        // runners at once.
        for (size_t k = 0; k < runs.size(); ++k) {
            test::Run_Result& result = results[first + k];
            // A run that could not be started has nothing to read or close. It also leaves no
            // report, so its level fails at the row count below.
            if (!runs[k]) continue;
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, runs[k])) > 0;) result.Output.append(buf, n);
            const int status = ::pclose(runs[k]);
            // A runner ended by a signal has no exit status of its own; -1 can never equal the
            // expected 0.
            result.Exit_Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& output = results[i].Output;
        // Losing is a normal end for a run: the defeat shows in the row, not in the exit code.
        EXPECT_EQ(results[i].Exit_Code, 0) << output;
        const std::vector<json> rows = Rows(dir / ("lost_" + levels[i]));
        ASSERT_EQ(rows.size(), 1u) << output;
        const json& row = rows[0];
        SCOPED_TRACE(row.dump());
        EXPECT_EQ(row["level"], i);
        EXPECT_EQ(row["scene"], levels[i]);
        EXPECT_EQ(row["result"], "failed");
        EXPECT_EQ(row["duel"], "lost");
        EXPECT_EQ(row["multiplier"], 0);
        EXPECT_EQ(row["coins_paid"], 0);
        EXPECT_EQ(row["unlocked_item"], "") << "no reveal after a lost level";
    }
}
