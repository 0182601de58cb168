#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {
std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

fs::path Temp_Dir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(Runner_Cli, PlaysTheRealMainSceneHeadless) {
    const fs::path data = Temp_Dir("runner_data");
    const test::Run_Result r = test::Run_Command(
        Runner() + " --headless --frames 120 --seed 3 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    fs::remove_all(data);
}

TEST(Runner_Cli, ABrokenAssetsFolderExitsNonZeroNamingTheFileAndTheField) {
    const fs::path assets = Temp_Dir("runner_broken_assets");
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "Main.json")
        << R"({"objects": [{"name": "Game_Control", "components": [{"type": "Game_Control", "Coins": "lots"}]}]})";
    const test::Run_Result r =
        test::Run_Command(Runner() + " --headless --frames 5 --assets \"" + assets.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("scenes/Main.json"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("\"Coins\""), std::string::npos) << r.Output;

    fs::remove(assets / "scenes" / "Main.json");
    const test::Run_Result missing =
        test::Run_Command(Runner() + " --headless --frames 5 --assets \"" + assets.string() + "\"");
    EXPECT_EQ(missing.Exit_Code, 1) << missing.Output;
    EXPECT_NE(missing.Output.find("Main"), std::string::npos) << missing.Output;
    fs::remove_all(assets);
}

TEST(Runner_Cli, RejectsABadCommandLine) {
    for (const char* args : {"--frames", "--frames -3", "--dt zero", "--bogus"}) {
        const test::Run_Result r = test::Run_Command(Runner() + " " + args);
        EXPECT_EQ(r.Exit_Code, 2) << args << ": " << r.Output;
        EXPECT_NE(r.Output.find("usage: runner"), std::string::npos) << args;
    }
}
