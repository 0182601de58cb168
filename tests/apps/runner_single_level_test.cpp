// `runner --level NAME` and `--bot-skill S` on the shipped levels: one level played straight away
// without a save, and the bot's skill showing in what it takes, the same for the same seed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Starts the runner binary through the shell, in a temporary folder of this test process, and
// judges it by exit code, printed output and the rows it reports. Command builds each line with a
// fixed seed, Run_All starts the whole batch and waits for it, and Rows parses a report, so
// reports are read after Run_All has returned. The runs of a batch overlap in time, so each needs
// a report path of its own.
std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

// One JSON value per line. A report that can't be opened gives an empty vector, which the size
// checks in the tests catch; a malformed line throws.
std::vector<json> Rows(const fs::path& report) {
    std::vector<json> rows;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) rows.push_back(json::parse(line));
    return rows;
}

class Single_Level : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(RUNNER_SOURCE_ASSETS_DIR) / "scenes" / "Level_3.json"))
            GTEST_SKIP() << "the levels are not in assets/scenes yet";
        // The process id keeps test processes running at the same time out of each other's folder;
        // what an earlier process with the same id left is cleared first.
        dir = fs::temp_directory_path() / ("single_level_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The command of a bot run of one level; XDG_DATA_HOME is where a default data folder would go.
    std::string Command(const std::string& level, const std::string& extra, const fs::path& report) const {
        // popen in "r" mode pipes standard output alone, so 2>&1 is what brings error text into
        // Output too.
        return "XDG_DATA_HOME=" + Quote(dir / "xdg") + " \"" + RUNNER_BINARY + "\" --headless --level " +
               level + " --bot --seed 5 --report " + Quote(report) + extra + " 2>&1";
    }
    // Runs side by side (the machine's runners are few), each a command line; their outputs.
    static std::vector<test::Run_Result> Run_All(const std::vector<std::string>& commands) {
        std::vector<std::FILE*> runs;
        // Every run is started before the first is read; reading inside this loop would run them
        // one after another.
        for (const std::string& c : commands) runs.push_back(::popen(c.c_str(), "r"));
        std::vector<test::Run_Result> results(runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            if (!runs[i]) continue;
            char buf[4096];
            // Read to end of file before pclose, which waits for the child: a child blocked on a
            // full pipe would never exit.
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, runs[i])) > 0;)
                results[i].Output.append(buf, n);
            const int status = ::pclose(runs[i]);
            // pclose returns a wait status, not the exit code, so it is unpacked here; an end by
            // signal becomes -1.
            results[i].Exit_Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return results;
    }
    // All three keys must be in the row, as operator[] on a const json can't add a missing one.
    static int Items_Taken(const json& row) {
        return row["blue_balls_gained"].get<int>() + row["red_balls"].get<int>() + row["coins"].get<int>();
    }

    fs::path dir;
};

}  // namespace

TEST_F(Single_Level, PlaysTheNamedLevelOnceWithItsOwnNumberAndSavesNothing) {
    // A lost duel too ends the run after the one row, with exit 0.
    const fs::path won = dir / "won.ndjson", lost = dir / "lost.ndjson";
    const std::vector<test::Run_Result> r =
        Run_All({Command("Level_3", "", won), Command("Level_3", " --bot-taps-per-second 0.5", lost)});
    for (const auto& [report, result, duel] :
         {std::tuple{won, r[0], "won"}, std::tuple{lost, r[1], "lost"}}) {
        SCOPED_TRACE(duel);
        EXPECT_EQ(result.Exit_Code, 0) << result.Output;
        const std::vector<json> rows = Rows(report);
        ASSERT_EQ(rows.size(), 1u) << result.Output;
        // The reported number counts from zero, so Level_3 gives 2.
        EXPECT_EQ(rows[0]["level"], 2) << "Level_3 is the third level";
        EXPECT_EQ(rows[0]["scene"], "Level_3");
        EXPECT_EQ(rows[0]["duel"], duel);
        EXPECT_NE(result.Output.find("state: end | frame "), std::string::npos) << result.Output;
    }
    EXPECT_GT(Rows(won)[0]["duel_seconds"].get<double>(), 0.0);
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "no data folder is made or used";
}

TEST_F(Single_Level, ALowerSkillTakesFewerItemsAndTheSameSeedAndSkillGiveTheSameRow) {
    const char* const skills[] = {"0", "0.5", "1"};
    std::vector<std::string> commands;
    for (const char* s : skills)
        commands.push_back(
            Command("Level_1", std::string(" --bot-skill ") + s, dir / (std::string(s) + ".ndjson")));
    // Same level, seed and skill as the middle run, with its own report file to compare.
    commands.push_back(Command("Level_1", " --bot-skill 0.5", dir / "again.ndjson"));
    commands.push_back(Command("Level_1", "", dir / "default.ndjson"));
    const std::vector<test::Run_Result> results = Run_All(commands);
    for (const test::Run_Result& r : results) ASSERT_EQ(r.Exit_Code, 0) << r.Output;

    std::vector<json> rows;
    for (const char* s : skills) {
        const std::vector<json> one = Rows(dir / (std::string(s) + ".ndjson"));
        ASSERT_EQ(one.size(), 1u) << s;
        rows.push_back(one[0]);
    }
    // Strictly fewer: a tie between two skills fails as well.
    EXPECT_LT(Items_Taken(rows[0]), Items_Taken(rows[1])) << rows[0] << "\n" << rows[1];
    EXPECT_LT(Items_Taken(rows[1]), Items_Taken(rows[2])) << rows[1] << "\n" << rows[2];
    // Whole rows are compared, so a field that varied between runs, such as wall-clock time, would
    // break this.
    EXPECT_EQ(Rows(dir / "again.ndjson"), std::vector<json>{rows[1]}) << "deterministic per seed";
    EXPECT_EQ(Rows(dir / "default.ndjson"), std::vector<json>{rows[2]}) << "the full bot is the default";
}
