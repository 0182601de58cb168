/*
 * Runs the built runner as a separate process and judges it from outside, by its exit code, its
 * printed text and what it leaves on disk. Each test builds a shell command and hands it to
 * test::Run_Command, then looks for fixed pieces of text in the output. Exit code 0 stands for a
 * good run, 1 for a file or folder that cannot be used and 2 for a command line that is refused.
 * Tests that need files make a temporary folder first and remove it as their last step.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {
// The quotes are part of the returned text, so callers can append options to it directly even when
// the binary's path has spaces.
std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

// Gives an empty folder that the caller has to remove. The process id separates test processes;
// within one process the names must differ, because a second call with the same name wipes the
// first folder.
fs::path Temp_Dir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(Runner_Cli, PlaysTheRealMainSceneHeadless) {
    const fs::path data = Temp_Dir("runner_data");
    // The run gets a data folder of its own, and 120 frames bound it, so it ends by itself.
    const test::Run_Result r = test::Run_Command(
        Runner() + " --headless --frames 120 --seed 3 --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    fs::remove_all(data);
}

TEST(Runner_Cli, ABrokenAssetsFolderExitsNonZeroNamingTheFileAndTheField) {
    const fs::path assets = Temp_Dir("runner_broken_assets");
    fs::create_directories(assets / "scenes");
    // The scene is valid JSON with text in the Coins field, so the error has to come from reading
    // the field and not from the parser.
    std::ofstream(assets / "scenes" / "Main.json")
        << R"({"objects": [{"name": "Game_Control", "components": [{"type": "Game_Control", "Coins": "lots"}]}]})";
    const test::Run_Result r =
        test::Run_Command(Runner() + " --headless --frames 5 --assets \"" + assets.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("scenes/Main.json"), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("\"Coins\""), std::string::npos) << r.Output;

    // The folders stay and only the scene file goes, so this second run meets a missing main scene
    // instead of a bad field.
    fs::remove(assets / "scenes" / "Main.json");
    const test::Run_Result missing =
        test::Run_Command(Runner() + " --headless --frames 5 --assets \"" + assets.string() + "\"");
    EXPECT_EQ(missing.Exit_Code, 1) << missing.Output;
    EXPECT_NE(missing.Output.find("Main"), std::string::npos) << missing.Output;
    fs::remove_all(assets);
}

TEST(Runner_Cli, HelpPrintsTheUsageOnceOnStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        // The redirection sits inside the braces and applies before anything is captured, so the
        // usage must have come from standard output. The second command below turns this round:
        // with standard output thrown away, nothing may be left.
        const test::Run_Result out = test::Run_Command("{ " + Runner() + " " + flag + " 2>/dev/null; }");
        EXPECT_EQ(out.Exit_Code, 0) << flag << ": " << out.Output;
        // rfind with position 0 can match only at the very start, so nothing may be printed before
        // the usage. The search from position 1 on the next line skips that match and would find a
        // second one.
        EXPECT_EQ(out.Output.rfind("usage: runner", 0), 0u) << out.Output;
        EXPECT_EQ(out.Output.find("usage:", 1), std::string::npos) << out.Output;
        // The space after each option is part of the match: "--bot " is not satisfied by
        // "--bot-skill S ", nor "--level NAME " by "--levels N ".
        for (const char* option :
             {"--screenshot FILE ", "--check ", "--bot ", "--levels N ", "--report FILE ",
              "--overview SCENE ", "--record FILE ", "--replay FILE ", "--level NAME ", "--bot-skill S "})
            EXPECT_NE(out.Output.find(option), std::string::npos) << option << ": " << out.Output;
        const test::Run_Result err = test::Run_Command("{ " + Runner() + " " + flag + " >/dev/null; }");
        EXPECT_EQ(err.Output, "") << flag;
    }
}

// Each fails before the game starts, with its reason, and leaves what it names as it was.
TEST(Runner_Cli, RejectsABadCommandLineOrAFolderOrFileItCannotUse) {
    const fs::path dir = Temp_Dir("runner_cli_bad");
    // This opens a quote and leaves it open; each row closes it after the file name, so d +
    // "file\"" is one quoted path.
    const std::string d = "\"" + dir.string() + "/";
    std::ofstream(dir / "file") << "keep me";
    // The link leads to the "keep me" file, so a runner that wrote its screenshot through the link
    // would change the text checked at the end.
    fs::create_symlink(dir / "file", dir / "link.png");
    // A link to itself exists but never resolves, unlike the "missing" folder, which is not there
    // at all.
    fs::create_symlink(dir / "loop", dir / "loop");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);

    // Says is only a part of the expected output, enough to show that the run was refused for this
    // reason and not for another.
    struct Case {
        std::string Args;
        int Exit_Code;
        std::string Says;
    };
    const std::string data = " --data-dir " + d + "data\"";
    // Number limits are tried just outside the range: 1.01 and -0.1 for a skill from 0 to 1, and 0
    // for a level count that starts at 1. Other rows pair options that are accepted separately,
    // and expect the pair to be refused.
    const Case cases[] = {
        {"--frames", 2, "--frames needs a value"},
        {"--frames -3", 2, "--frames takes a whole number"},
        {"--dt zero", 2, "--dt takes"},
        {"--bogus", 2, "unknown option \"--bogus\""},
        {"--data-dir --headless", 2, "--data-dir needs a value"},
        {"--bot --levels 0", 2, "--levels takes a whole number of levels, at least 1"},
        {"--levels 2", 2, "--levels goes with --bot"},
        {"--report " + d + "r.json\"", 2, "--report goes with --bot"},
        {"--bot --bot-taps-per-second 0", 2, "--bot-taps-per-second takes a number above 0"},
        {"--check --bot", 2, "--check plays nothing"},
        {"--bot-skill 0.5", 2, "--bot-skill goes with --bot"},
        {"--bot --bot-skill 1.01", 2, "--bot-skill takes a number from 0 to 1, got \"1.01\""},
        {"--bot --bot-skill -0.1", 2, "--bot-skill takes a number from 0 to 1"},
        {"--bot --bot-skill half", 2, "--bot-skill takes a number from 0 to 1"},
        {"--level ../scenes/Main", 2, "--level takes a scene name (letters, digits, '_' and '-')"},
        {"--level Level_1.json", 2, "--level takes a scene name"},
        {"--level No_Such_Level --headless", 2, "--level: no scene \"No_Such_Level\""},
        {"--level Main --headless --bot", 2, "--level: \"Main\" is the main scene, not a level"},
        {"--level Level_1 --bot --levels 2", 2, "--level plays one level and takes no --levels"},
        {"--level Level_1" + data, 2, "--level plays without a save and takes no --data-dir"},
        {"--check --level Level_1", 2, "--check plays nothing"},
        {"--overview Level_1 --level Level_1 --screenshot " + d + "o.png\"", 2,
         "--overview draws one picture and takes no --level"},
        {"--replay " + d + "r.rec\" --level Level_1", 2,
         "--replay takes the run's options from the recording"},
        {"--bot --headless --report " + d + "\"" + data, 1, "Cannot write the bot's report"},
        {"--data-dir ''", 2, "--data-dir needs a folder, not an empty name"},
        {"--headless --frames 1 --data-dir " + d + "file\"", 1, "is not a folder"},
        {"--headless --frames 1 --data-dir " + d + "file/saves\"", 1, "Cannot make the data folder"},
        {"--headless --frames 1 --assets " + d + "missing\"" + data, 1, "missing\" does not exist"},
        {"--headless --frames 1 --assets " + d + "file\"" + data, 1, "file\" is not a folder"},
        {"--headless --frames 1 --assets " + d + "loop\"" + data, 1, "loop\": "},
        {"--screenshot " + d + "fifo.png\"" + data, 1, "it is a FIFO"},
        {"--screenshot " + d + "link.png\"" + data, 1, "it is a symbolic link"},
        {"--screenshot /dev/null" + data, 1, "it is a device"},
        {"--record " + d + "r.rec\"" + data, 2, "--record in a window needs a fixed --dt"},
        {"--replay " + d + "r.rec\" --seed 3", 2, "--replay takes the run's options from the recording"},
        {"--replay " + d + "missing.rec\"", 1, "Cannot read the recording"},
        {"--replay " + d + "file\"", 1, "file\": line 1: not a recording"},
        {"--headless --frames 1 --record " + d + "fifo.png\"" + data, 1,
         "fifo.png\": it is not a regular file"},
    };
    for (const Case& c : cases) {
        const test::Run_Result r = test::Run_Command(Runner() + " " + c.Args);
        EXPECT_EQ(r.Exit_Code, c.Exit_Code) << c.Args << ": " << r.Output;
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << c.Args << ": " << r.Output;
        // Only a refused command line has to bring the usage with it; a file or folder error is
        // checked for its message alone.
        if (c.Exit_Code == 2) {
            EXPECT_NE(r.Output.find("usage: runner"), std::string::npos) << c.Args;
        }
        EXPECT_EQ(r.Output.find("written"), std::string::npos) << c.Args << ": " << r.Output;
    }
    // symlink_status looks at the entry itself. For link.png this matters, because plain status
    // would follow the link and report a regular file.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "fifo.png")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.png")));
    EXPECT_TRUE(fs::is_character_file(fs::status("/dev/null")));
    std::ifstream in(dir / "file");
    // The stream buffer iterators copy each character, white space included, so the comparison
    // covers the whole file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    fs::remove_all(dir);
}
