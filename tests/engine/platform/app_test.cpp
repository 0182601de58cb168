/*
 * Checks the runner's command line in two ways. The first tests hand argument lists to the parser
 * in this process and look at the options it fills in or at the text of its refusal. The last two
 * start the built runner through the shell and examine its exit status, its log and the picture it
 * writes. Each run overwrites the same log, so the output has to be read before the next run.
 * These two tests are skipped where the runner or an OpenGL ES 3.0 context is not available.
 */
#include "engine/platform/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/presentation_systems.h"
#include "engine/platform/screen.h"
#include "engine/render/image_loader.h"

namespace {

namespace fs = std::filesystem;

// The list is taken by value because argv needs writable char pointers. The program name goes in
// first, since an insertion may move the strings and leave earlier pointers dangling. The pointers
// last only as long as this call.
std::optional<engine::App_Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "runner");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return engine::Parse_App_Options(argv, error);
}

TEST(Platform_App_Options, Screenshot_And_Size) {
    std::string error;
    auto o = Parse({"--screenshot", "a.png", "--size", "90x160"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->Screenshot, fs::path("a.png"));
    // No --frames was given: a screenshot run then defaults to a single frame.
    EXPECT_EQ(o->Frames, 1);
    EXPECT_EQ(o->Width, 90);
    EXPECT_EQ(o->Height, 160);

    o = Parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->Width, 540);
    EXPECT_EQ(o->Height, 960);
    EXPECT_TRUE(o->Vsync);
    EXPECT_FALSE(Parse({"--no-vsync"}, error)->Vsync);

    const std::vector<std::vector<std::string>> bad = {{"--screenshot", "a.png", "--headless"},
                                                       {"--screenshot", "a.png", "--frames", "0"},
                                                       {"--size", "90"},
                                                       {"--size", "0x10"},
                                                       {"--size", "10x"},
                                                       {"--size", "axb"}};
    for (const auto& args : bad) {
        // Cleared for each row, so a message left by the row before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0] << " " << args[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST(Platform_App_Options, The_Runner_Command_Line) {
    std::string error;
    // The seed is 2^64 - 1, the largest that fits in 64 bits. One more is among the bad values
    // below and has to be refused, not wrapped round to 0.
    auto o = Parse({"--headless", "--frames", "30", "--dt", "0.05", "--seed", "18446744073709551615",
                    "--assets", "some/assets", "--data-dir", "saves"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->Headless);
    EXPECT_EQ(o->Frames, 30);
    EXPECT_FLOAT_EQ(o->Dt, 0.05f);
    EXPECT_TRUE(o->Seed_Given);
    EXPECT_EQ(o->Seed, 18446744073709551615ull);
    EXPECT_EQ(o->Assets, fs::path("some/assets"));
    EXPECT_EQ(o->Data_Dir, fs::path("saves"));

    o = Parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->Headless);
    // Negative stands for no count given. A user cannot ask for it, because --frames -1 is refused
    // below.
    EXPECT_LT(o->Frames, 0);
    EXPECT_FLOAT_EQ(o->Dt, 1.0f / 60.0f);
    EXPECT_FALSE(o->Seed_Given);

    // Each bad command line, and a piece its message must hold.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--frames", "ten"}, "--frames takes"},
        {{"--frames", "5x"}, "--frames takes"},
        {{"--frames", "-1"}, "--frames takes"},
        {{"--frames", "99999999999999999999"}, "--frames takes"},
        {{"--dt", "0"}, "--dt takes"},
        {{"--dt", "nan"}, "--dt takes"},
        {{"--dt", "2"}, "--dt takes"},
        {{"--dt", "0.1s"}, "--dt takes"},
        {{"--dt", "1e400"}, "--dt takes"},
        {{"--dt", "1e-300"}, "--dt takes"},  // positive, but 0 as a float
        {{"--dt", " 0.1"}, "--dt takes"},
        {{"--seed", "-4"}, "--seed takes"},
        {{"--seed", "18446744073709551616"}, "--seed takes"},
        {{"--size", "99999999999x10"}, "--size takes"},
        {{"--assets"}, "--assets needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value (found the option \"--headless\""},
        {{"--screenshot", "-h"}, "--screenshot needs a value"},
        {{"--frames", "--seed", "3"}, "--frames needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--screenshot", ""}, "--screenshot needs a file"},
        {{"--ads", "Demo"}, "--ads takes none or demo, got \"Demo\""},
        {{"--ads", ""}, "--ads takes none or demo"},
        {{"--ads"}, "--ads needs a value"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{std::string("\xff\x00z", 3)}, "unknown option"}};
    // Only a piece of each message is compared, so the rest of the wording may change. The rows
    // cover numbers with something left over (5x, 0.1s), a leading space that the C number
    // functions would skip, values too large for their type, and an option name standing where a
    // value belongs. The last argument holds a zero byte and so ends early once it is passed as a
    // char pointer.
    for (const auto& [args, fragment] : bad) {
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_NE(error.find(fragment), std::string::npos) << args[0] << ": " << error;
    }

    // A value that merely starts with '-' is still a value.
    o = Parse({"--screenshot", "-shot.png", "--data-dir", "./--saves"}, error);
    // Just the names of real options are refused as values: -h fails above, while -shot.png is
    // taken as a file name.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->Screenshot, fs::path("-shot.png"));
    EXPECT_EQ(o->Data_Dir, fs::path("./--saves"));
}

TEST(Platform_App_Options, Ads_Are_Off_Unless_Asked_For) {
    std::string error;
    // When the option is repeated the last one wins: demo and then none gives None.
    const std::vector<std::pair<std::vector<std::string>, engine::Ad_Mode>> cases = {
        {{}, engine::Ad_Mode::None},
        {{"--ads", "none"}, engine::Ad_Mode::None},
        {{"--ads", "demo"}, engine::Ad_Mode::Demo},
        {{"--ads", "demo", "--ads", "none"}, engine::Ad_Mode::None},
        {{"--headless", "--ads", "demo", "--bot"}, engine::Ad_Mode::Demo}};
    for (const auto& [args, mode] : cases) {
        auto o = Parse(args, error);
        ASSERT_TRUE(o) << error;
        // Prints the number of arguments, not the first one, because the first row is empty and
        // has no args[0].
        EXPECT_EQ(o->Ads, mode) << args.size();
    }
}

TEST(Platform_App_Options, Record_And_Replay) {
    std::string error;
    // A window records only at a fixed step; headless and screenshot runs step at one anyway.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--headless", "--bot", "--record", "r.rec"},
                                               {"--record", "r.rec", "--dt", "0.02"},
                                               {"--record", "r.rec", "--screenshot", "a.png"}}) {
        auto o = Parse(args, error);
        ASSERT_TRUE(o) << args[0] << " " << args[1] << ": " << error;
        EXPECT_EQ(o->Record, fs::path("r.rec"));
    }
    // These options may go with a replay, unlike the ones refused below, which the recording
    // itself supplies.
    auto o = Parse({"--replay", "r.rec", "--report", "rows.ndjson", "--assets", "a", "--headless"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->Replay, fs::path("r.rec"));
    EXPECT_EQ(o->Report, fs::path("rows.ndjson"));

    // Giving an option is what counts, not its value: --ads none equals the default and is still
    // refused beside --replay. In the same way --frames 9 does not stand in for a fixed --dt.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--record", "r.rec"}, "--record in a window needs a fixed --dt"},
        {{"--record", "r.rec", "--frames", "9"}, "--record in a window needs a fixed --dt"},
        {{"--record"}, "--record needs a value"},
        {{"--replay", ""}, "--replay needs a file"},
        {{"--check", "--record", "r.rec", "--headless"}, "--check plays nothing"},
        {{"--replay", "r.rec", "--record", "s.rec"}, "no --record"},
        {{"--replay", "r.rec", "--seed", "3"}, "--replay takes the run's options from the recording"},
        {{"--replay", "r.rec", "--dt", "0.1"}, "no --dt"},
        {{"--replay", "r.rec", "--frames", "10"}, "no --frames"},
        {{"--replay", "r.rec", "--bot"}, "no --bot"},
        {{"--replay", "r.rec", "--ads", "none"}, "no --ads"},
        {{"--replay", "r.rec", "--size", "90x160"}, "no --size"},
        {{"--replay", "r.rec", "--data-dir", "saves"}, "saves nothing: no --data-dir"}};
    for (const auto& [args, fragment] : bad) {
        error.clear();
        EXPECT_FALSE(Parse(args, error)) << args[0];
        EXPECT_NE(error.find(fragment), std::string::npos) << args[0] << ": " << error;
    }
}

TEST(Platform_App_Options, Help_Stops_The_Parse_And_Lists_Every_Option) {
    std::string error;
    for (const char* flag : {"--help", "-h"}) {
        // --bogus would be refused as unknown, so success shows that parsing stopped at the help
        // flag.
        auto o = Parse({"--headless", flag, "--bogus"}, error);
        ASSERT_TRUE(o) << flag << ": " << error;
        EXPECT_TRUE(o->Help) << flag;
    }
    EXPECT_FALSE(Parse({}, error)->Help);
    const std::string usage = engine::App_Usage();
    // Searching backwards from position 0 can match only at the very start, so this tests what the
    // text begins with.
    EXPECT_EQ(usage.rfind("usage: runner", 0), 0u);
    for (const char* option :
         {"--headless", "--frames", "--dt", "--seed", "--assets", "--data-dir", "--size", "--screenshot",
          "--check", "--bot", "--levels", "--bot-taps-per-second", "--bot-skill", "--report", "--level",
          "--ads", "--record", "--replay", "--no-vsync"})
        EXPECT_NE(usage.find("\n  " + std::string(option)), std::string::npos) << option;
    EXPECT_NE(usage.find("\n  -h, --help"), std::string::npos);
    // One synopsis line, the 19 options listed above and the help line make 21. A new option
    // changes this number and belongs in the list too.
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 21);  // the synopsis and one line each

    // A null entry ends the list, as it ends argv.
    std::string frames = "--frames", ten = "10";
    // The first entry stands for the program name and is passed over; the second is the option.
    // Its value must not be looked for beyond the null, where a valid 10 is waiting.
    std::vector<char*> argv = {frames.data(), frames.data(), nullptr, ten.data()};
    EXPECT_FALSE(engine::Parse_App_Options(argv, error));
    EXPECT_NE(error.find("--frames needs a value"), std::string::npos) << error;
}

// Gives each test an empty folder of its own and runs the real program in it, so a crash or a bad
// exit shows up as a status and does not end the test process.
class Platform_Runner_Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(RUNNER_BINARY)) GTEST_SKIP() << "the runner is not built: " << RUNNER_BINARY;
        engine::World_Options o;
        // Tries a real, hidden 4 by 4 presentation first. A machine that cannot draw then skips
        // these tests and does not report them as failures.
        o.Headless = false;
        engine::World probe(o);
        probe.Add_System<engine::Screen>();
        std::string error;
        engine::Presentation_Config c;
        c.Width = c.Height = 4;
        c.Visible = false;
        c.Offscreen = true;
        if (!engine::Open_Presentation(probe, c, error))
            GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
        // The process id keeps test programs running at the same time apart. Both tests in one
        // process get the same name, so the folder is emptied before use.
        dir = fs::path(::testing::TempDir()) / ("runner_shot_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // This runs after a skipped SetUp too, when dir is still empty. The error_code form keeps
        // a failed removal from throwing.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // Runs the real runner on the small test scene; returns its exit status.
    int Run(const std::string& env, const fs::path& shot, const std::string& extra = "") {
        // The env text goes in front of the program, where the shell reads NAME=value as a
        // variable for that one command. Paths are in single quotes so that spaces survive, while
        // extra is left bare so that it splits into several arguments. Both output streams go to
        // out.txt.
        const std::string command =
            env + " '" RUNNER_BINARY "' --assets '" RUNNER_TEST_DATA "/render_assets' --data-dir '" +
            (dir / "data").string() + "' --screenshot '" + shot.string() + "' " + extra + " > '" +
            (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked. A runner
        // ended by a signal has no exit code and gives -1, which cannot pass for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Returns the log of the latest Run, or an empty string if there is no such file.
    std::string Output() {
        std::FILE* f = std::fopen((dir / "out.txt").c_str(), "r");
        if (!f) return {};
        std::string text;
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
        std::fclose(f);
        return text;
    }

    fs::path dir;
};

TEST_F(Platform_Runner_Screenshot, Writes_The_Chosen_Frame) {
    const fs::path shot = dir / "frame.png";
    // Output is evaluated only when the check fails, so the log is read just where it helps.
    ASSERT_EQ(Run("", shot, "--frames 5 --size 90x160"), 0) << Output();
    std::string error;
    auto img = engine::Load_Image(shot, error);
    ASSERT_TRUE(img) << error;
    ASSERT_EQ(img->Width, 90);
    ASSERT_EQ(img->Height, 160);
    auto px = [&](int x, int y) {
        // Rows follow one another with four bytes per pixel. For (45, 80), the middle of the
        // picture, that is (80 * 90 + 45) * 4 = 28980. Alpha is left out of the comparison.
        const size_t i = (static_cast<size_t>(y) * 90 + static_cast<size_t>(x)) * 4;
        return std::array<int, 3>{img->Rgba[i], img->Rgba[i + 1], img->Rgba[i + 2]};
    };
    EXPECT_EQ(px(45, 80), (std::array<int, 3>{255, 0, 0}));  // the box, unlit by an ambient of 1
    EXPECT_EQ(px(0, 0), (std::array<int, 3>{0, 0, 255}));    // the camera's clear colour
    EXPECT_NE(Output().find("Screenshot of frame 5 written"), std::string::npos);
    // Nothing but the shot, the log and the data folder: no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(Platform_Runner_Screenshot, Fails_Clearly_Without_GL_Or_A_Writable_File) {
    // SDL's dummy video driver offers no GL context, so the runner has to give up with a message
    // and leave no picture behind.
    EXPECT_NE(Run("SDL_VIDEODRIVER=dummy", dir / "none.png", "--frames 2"), 0);
    EXPECT_NE(Output().find("Cannot take a screenshot"), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(dir / "none.png"));

    // Here drawing can work but the target folder does not exist. The runner has to name the
    // folder as the cause, exit with an error and not claim that anything was written.
    EXPECT_NE(Run("", dir / "missing_folder" / "x.png", "--frames 1 --size 16x16"), 0);
    EXPECT_NE(Output().find("cannot write PNG: the folder"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("written"), std::string::npos) << Output();
}

}  // namespace
