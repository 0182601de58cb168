/*
 * Checks the text form of a recorded run and the system that writes and replays it. One half turns
 * recordings built in memory into text with Recording_Text and back with Parse_Recording, or feeds
 * the parser damaged text and expects a certain line and reason. The other half runs a world whose
 * Pointer_Tape writes to a temporary file, reads that file with Read_Recording, then steps a
 * second world from it and compares what a probe saw in both. Frame numbers tie the two runs
 * together, so both take the same number of steps.
 */
#include "engine/platform/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/pointer_tape.h"
#include "engine/platform/screen.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::Pointer_Event;
using Kind = engine::Pointer_Event::Type;

const std::string Header =
    "runner-recording 1\nseed 7\ndt 0.016666668\nscreen 1080 1920\nbot on\nbot-taps-per-second 3\n"
    "levels 2\nads none\nstore {}\n";

TEST(Platform_Recording, Reads_Back_What_It_Wrote_Bit_For_Bit) {
    engine::Recording r;
    // The largest 64-bit unsigned value, 2^64 - 1: a reader going through a signed integer or a
    // double would change it.
    r.Seed = 18446744073709551615ull;
    r.Dt = 1.0f / 60.0f;
    r.Screen_Width = 540;
    r.Screen_Height = 960;
    r.Bot = true;
    r.Bot_Taps_Per_Second = 0.3f;
    r.Levels = 5;
    r.Ads = engine::Ad_Mode::Demo;
    r.Level = "Level_12-b";
    r.Bot_Skill = 0.3f;
    // The store is compared as text, so the escaped quotes of the JSON nested in Shop_Data have to
    // come back exactly as they went in.
    r.Store = R"({"Coins":2147483647,"Shop_Data":"{\"a\": 1}","Kept":1.5})";
    // Positions a window's scale makes: thirds, tiny and negative ones.
    r.Pointers = {{3, {Kind::Down, 0, {540.33333f, 1e-7f}}},
                  {3, {Kind::Move, 1, {-0.0f, 1919.9999f}}},
                  {9, {Kind::Up, 2, {0.1f, 3.4028235e38f}}}};
    // Frame 3 has pointer events, a resize and an away at once, and the away of frame 11 falls
    // between the last pointer (9) and the last resize (12). The text has to merge the three lists
    // by frame, since the parser refuses a frame number that goes back.
    r.Resizes = {{3, 90, 160}, {12, 1080, 1920}};
    r.Aways = {{3, true}, {11, false}};
    // Equal to the last resize's frame, the lowest end the parser takes.
    r.End_Frame = 12;

    const engine::Recording_Parse parsed = engine::Parse_Recording(engine::Recording_Text(r));
    ASSERT_TRUE(parsed.Result) << parsed.Line << ": " << parsed.Reason;
    const engine::Recording& back = *parsed.Result;
    EXPECT_EQ(back.Seed, r.Seed);
    // Compared as bits, so even a change in the last digit of 1/60 shows, which would make a
    // replay step differently.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Dt), std::bit_cast<std::uint32_t>(r.Dt));
    EXPECT_EQ(back.Screen_Width, 540);
    EXPECT_EQ(back.Screen_Height, 960);
    EXPECT_TRUE(back.Bot);
    EXPECT_EQ(back.Bot_Taps_Per_Second, 0.3f);
    EXPECT_EQ(back.Levels, 5);
    EXPECT_EQ(back.Ads, engine::Ad_Mode::Demo);
    EXPECT_EQ(back.Level, "Level_12-b");
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Bot_Skill), std::bit_cast<std::uint32_t>(0.3f));
    EXPECT_EQ(back.Store, r.Store);
    // Stops here on a mismatch, as the loop below indexes both lists.
    ASSERT_EQ(back.Pointers.size(), r.Pointers.size());
    for (size_t i = 0; i < r.Pointers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Pointers[i].Frame, r.Pointers[i].Frame);
        EXPECT_EQ(back.Pointers[i].Event.Kind, r.Pointers[i].Event.Kind);
        EXPECT_EQ(back.Pointers[i].Event.Pointer_Id, r.Pointers[i].Event.Pointer_Id);
        // The second event's x is -0.0f, which == takes as equal to 0.0f; only the bits show a
        // lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Pointers[i].Event.Position.x),
                  std::bit_cast<std::uint32_t>(r.Pointers[i].Event.Position.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Pointers[i].Event.Position.y),
                  std::bit_cast<std::uint32_t>(r.Pointers[i].Event.Position.y));
    }
    ASSERT_EQ(back.Resizes.size(), 2u);
    EXPECT_EQ(back.Resizes[1].Frame, 12);
    EXPECT_EQ(back.Resizes[0].Width, 90);
    ASSERT_EQ(back.Aways.size(), 2u);
    EXPECT_EQ(back.Aways[0].Frame, 3);
    EXPECT_TRUE(back.Aways[0].Away);
    EXPECT_EQ(back.Aways[1].Frame, 11);
    EXPECT_FALSE(back.Aways[1].Away);
    EXPECT_EQ(back.End_Frame, 12);

    // No levels limit and no end line (a killed run) read back as such.
    r.Levels = -1;
    // -1 stands for a missing end line, as it does for no limit in Levels.
    r.End_Frame = -1;
    const engine::Recording_Parse cut = engine::Parse_Recording(engine::Recording_Text(r));
    ASSERT_TRUE(cut.Result) << cut.Reason;
    EXPECT_EQ(cut.Result->Levels, -1);
    EXPECT_EQ(cut.Result->End_Frame, -1);
    // Comes from the resize in frame 12, not from the last pointer event in frame 9: inputs of
    // other kinds count too.
    EXPECT_EQ(cut.Result->Last_Input_Frame(), 12);

    // A recording from before --level and --bot-skill plays the whole game with the full bot.
    const engine::Recording_Parse old = engine::Parse_Recording(Header + "end 1\n");
    ASSERT_TRUE(old.Result) << old.Reason;
    EXPECT_EQ(old.Result->Level, "");
    EXPECT_EQ(old.Result->Bot_Skill, 1.0f);
}

TEST(Platform_Recording, A_Damaged_File_Names_Its_Line) {
    struct Case {
        std::string Text;
        int Line;
        std::string Says;
    };
    // Line is where reading stopped, counted from 1. Text that ends too early names the line that
    // should have come next: two good lines give 3, and empty text gives 1. Header lines have a
    // fixed order, so a level after a bot-skill, or a second bot-skill, is met where only the
    // store may follow. In the last row the control character \x01 is quoted as "?" in the reason.
    const Case cases[] = {
        {"", 1, "empty: not a recording"},
        {"runner-recording 2\n", 1, "version \"2\" is not this build's (1)"},
        {"prefs.json\n", 1, "not a recording"},
        {"runner-recording 1\nseed 7\n", 3, "ends before its \"dt SECONDS\" line"},
        {"runner-recording 1\nseed -7\n", 2, "expected \"seed N\""},
        {"runner-recording 1\nseed 7\ndt 0\n", 3, "seconds above 0"},
        {"runner-recording 1\nseed 7\ndt nan\n", 3, "expected \"dt SECONDS\""},
        {"runner-recording 1\nseed 7\ndt 0.02\nscreen 0 10\n", 4, "expected \"screen WIDTH HEIGHT\""},
        {"runner-recording 1\nseed 7\ndt 0.02\nscreen 10 10\nbot yes\n", 5, "expected \"bot on|off\""},
        {"runner-recording 1\nseed 7\ndt 0.02\nscreen 10 10\nbot on\nbot-taps-per-second 61\n", 6,
         "at most 60"},
        {"runner-recording 1\nseed 7\ndt 0.02\nscreen 10 10\nbot on\nbot-taps-per-second 3\nlevels 0\n", 7,
         "expected \"levels N|none\""},
        {"runner-recording 1\nseed 7\ndt 0.02\nscreen 10 10\nbot on\nbot-taps-per-second 3\nlevels none\nads "
         "some\n",
         8, "expected \"ads none|demo\""},
        {Header.substr(0, Header.size() - 9) + "store [1]\n", 9, "the store is not a saved store"},
        {Header.substr(0, Header.size() - 9) + "level ../Main\nstore {}\n", 9, "expected \"level NAME\""},
        {Header.substr(0, Header.size() - 9) + "bot-skill 1.5\nstore {}\n", 9, "expected \"bot-skill S\""},
        {Header.substr(0, Header.size() - 9) + "bot-skill 1\nlevel L\nstore {}\n", 10, "expected \"store"},
        {Header.substr(0, Header.size() - 9) + "bot-skill 1\nbot-skill 1\nstore {}\n", 10,
         "expected \"store"},
        {Header + "0 down 0 1 1\n", 10, "a frame number from 1"},
        {Header + "4 down 0 1 1\n3 up 0 1 1\n", 11, "frame 3 comes after frame 4"},
        {Header + "4 down 0 1\n", 10, "expected \"FRAME down POINTER X Y\""},
        {Header + "4 move 0 1 inf\n", 10, "expected \"FRAME move POINTER X Y\""},
        {Header + "4 up  0 1 1\n", 10, "expected \"FRAME up POINTER X Y\""},
        {Header + "4 tap 0 1 1\n", 10, "expected an input"},
        {Header + "4 screen 0 1\n", 10, "expected \"FRAME screen WIDTH HEIGHT\""},
        {Header + "4 away now\n", 10, "expected \"FRAME away\""},
        {Header + "4 back\n3 away\n", 11, "frame 3 comes after frame 4"},
        {Header + "4 down 0 1 1\n\n5 up 0 1 1\n", 11, "an empty line"},
        {Header + "9 down 0 1 1\nend 8\n", 11, "at least the last input's frame (9)"},
        {Header + "end 8\n9 down 0 1 1\n", 11, "a line after the end line"},
        {Header + std::string("4 down 0 1 1\x01\n"), 10, "\"4 down 0 1 1?\""},
    };
    for (const Case& c : cases) {
        const engine::Recording_Parse parsed = engine::Parse_Recording(c.Text);
        EXPECT_FALSE(parsed.Result) << c.Text;
        EXPECT_EQ(parsed.Line, c.Line) << c.Text << parsed.Reason;
        // Says is just a part of the reason, so the wording around it may change without breaking
        // a row.
        EXPECT_NE(parsed.Reason.find(c.Says), std::string::npos) << c.Text << " -> " << parsed.Reason;
    }
    // Windows line ends and a missing last newline are fine.
    const auto crlf = engine::Parse_Recording(
        "runner-recording 1\r\nseed 7\r\ndt 0.02\r\nscreen 10 10\r\nbot off\r\nbot-taps-per-second 3\r\n"
        "levels none\r\nads none\r\nstore {}\r\n4 down 0 1 1\r\nend 4");
    ASSERT_TRUE(crlf.Result) << crlf.Reason;
    EXPECT_EQ(crlf.Result->End_Frame, 4);
}

TEST(Platform_Recording, The_Reader_Names_The_File) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("recording_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "cut.rec") << Header << "5 down 0 1 1\n5 wobble\n";
    std::string error;
    EXPECT_FALSE(engine::Read_Recording(dir / "cut.rec", error));
    EXPECT_NE(error.find("Cannot replay \"" + (dir / "cut.rec").string() + "\": line 11: expected an input"),
              std::string::npos)
        << error;
    EXPECT_FALSE(engine::Read_Recording(dir / "missing.rec", error));
    EXPECT_NE(error.find("missing.rec\": No such file"), std::string::npos) << error;
    // A folder exists and may even open for reading, so it needs a reason of its own besides the
    // missing file's.
    EXPECT_FALSE(engine::Read_Recording(dir, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    fs::remove_all(dir);
}

// What the UI takes in each frame's input step, seen between the tape's step and the UI's.
struct Queue_Probe : engine::System {
    std::vector<std::pair<long long, Pointer_Event>> Seen;
    void Input(engine::World& world) override {
        // Looks at the queue without taking anything out, so the systems after it still get the
        // events. Each one is stored with the frame that saw it.
        for (const Pointer_Event& e : engine::Screen::Of(world).Pending_Pointers())
            Seen.emplace_back(world.Time().Frame_Count, e);
    }
};

TEST(Platform_Pointer_Tape, Plays_Each_Event_In_The_Frame_That_Took_It) {
    test::Quiet_Log quiet;
    const fs::path file = fs::temp_directory_path() / ("pointer_tape_" + std::to_string(::getpid()) + ".rec");
    std::vector<std::pair<long long, Pointer_Event>> live;
    {
        engine::World world;
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_TRUE(f);
        // The tape gets the open stream, and the test doesn't close it itself. The order of adding
        // matters: tape, probe, then the headless systems, which puts the probe between the tape
        // and the UI.
        auto& tape = world.Add_System<engine::Pointer_Tape>(f, file);
        auto& probe = world.Add_System<Queue_Probe>();
        test::Add_Headless_Systems(world);
        engine::Recording header;
        // Has to come before the first step, as the header lines stand ahead of the inputs.
        tape.Write_Header(header);
        engine::Screen& screen = engine::Screen::Of(world);
        // Pushed between frames, as the window and the bot push them; the size changes once.
        world.Step(0.02f);
        // One step is done, so the next one, frame 2, takes this event. The move, the release and
        // the new width below come after three steps and belong to frame 4.
        screen.Push_Pointer({Kind::Down, 0, {10.5f, 20.25f}});
        world.Step(0.02f);
        world.Step(0.02f);
        screen.Push_Pointer({Kind::Move, 0, {11.0f, 20.25f}});
        screen.Push_Pointer({Kind::Up, 0, {11.0f, 20.25f}});
        screen.Width = 540;
        world.Step(0.02f);
        world.Step(0.02f);
        world.Shutdown();
        EXPECT_TRUE(tape.Ok());
        // Copied out because the probe goes away with this world at the end of the block.
        live = probe.Seen;
    }
    ASSERT_EQ(live.size(), 3u);
    std::string error;
    const auto recording = engine::Read_Recording(file, error);
    ASSERT_TRUE(recording) << error;
    // Five steps were run, so the end is frame 5 although the last input came in frame 4.
    EXPECT_EQ(recording->End_Frame, 5);
    ASSERT_EQ(recording->Resizes.size(), 1u);
    EXPECT_EQ(recording->Resizes[0].Frame, 4);
    EXPECT_EQ(recording->Resizes[0].Width, 540);

    engine::World world;
    auto& tape = world.Add_System<engine::Pointer_Tape>(*recording);
    auto& probe = world.Add_System<Queue_Probe>();
    test::Add_Headless_Systems(world);
    // Gives the screen the recording's starting size before the first step; the later width of 540
    // waits for its frame.
    tape.Set_Up_Screen(world);
    engine::Screen& screen = engine::Screen::Of(world);
    EXPECT_EQ(screen.Width, 1080);
    world.Step(0.02f);
    // Nothing but the recording's events reaches the UI in a replay.
    screen.Push_Pointer({Kind::Down, 3, {1.0f, 1.0f}});
    world.Step(0.02f);
    EXPECT_EQ(screen.Width, 1080);
    // Given at the end of the frame before the one whose input step saw it, as a window's are.
    world.Step(0.02f);
    EXPECT_EQ(screen.Width, 540);
    world.Step(0.02f);
    world.Step(0.02f);
    // Equal counts also show that the press of pointer 3 pushed above was dropped.
    ASSERT_EQ(probe.Seen.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe.Seen[i].first, live[i].first);
        EXPECT_EQ(probe.Seen[i].second.Kind, live[i].second.Kind);
        EXPECT_EQ(probe.Seen[i].second.Position, live[i].second.Position);
    }
    // Fixes the frame numbers themselves: the comparison above would also pass if both runs were
    // off by the same amount.
    EXPECT_EQ(live[0].first, 2);
    EXPECT_EQ(live[1].first, 4);
    world.Shutdown();
    fs::remove(file);
}

}  // namespace
