// `runner --record` and `runner --replay`: a replay reaches the same states as the run it was
// recorded from, whether the bot played it headless or a finger played it in a window.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/window.h"
#include "game/core/state_hash.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const fs::path& p) {
    return "\"" + p.string() + "\"";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines a replay must repeat: the state hashes and the bot's rows.
std::vector<std::string> Lines_Starting(const std::string& output,
                                        std::initializer_list<const char*> starts) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        for (const char* s : starts)
            if (line.rfind(s, 0) == 0) lines.push_back(line);
    return lines;
}

std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

class Runner_Replay : public ::testing::Test {
  public:
    // A replay saves nothing: not even the default data folder is made.
    test::Run_Result Replay(const fs::path& recording, const std::string& extra = "") const {
        return test::Run_Command("XDG_DATA_HOME=" + Quote(dir / "xdg") + " " + Runner() + " --replay " +
                                 Quote(recording) + extra);
    }

  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("runner_replay_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

}  // namespace

TEST_F(Runner_Replay, ABotRunOfTwoLevelsReplaysToTheSameHashesAndRowsTwice) {
    // A returning player's save, so the replay must begin from the recorded store to match.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json")
        << nlohmann::json{{"Current_Level_Index", 1}, {"Save_Data_Version", 1}, {"Coins", 250}};
    const fs::path recording = dir / "bot.rec";
    const test::Run_Result live =
        test::Run_Command(Runner() + " --headless --bot --levels 2 --seed 11 --data-dir " + Quote(data) +
                          " --record " + Quote(recording) + " --report " + Quote(dir / "live.ndjson"));
    ASSERT_EQ(live.Exit_Code, 0) << live.Output;
    const std::vector<std::string> expected = Lines_Starting(live.Output, {"state: ", "bot: "});
    ASSERT_EQ(expected.size(), 5u) << live.Output;  // two levels' state and row, and the end
    EXPECT_EQ(expected[0].rfind("state: level 1 | Level_2 | hash ", 0), 0u) << expected[0];
    EXPECT_EQ(expected[4].rfind("state: end | frame ", 0), 0u) << expected[4];
    const std::string saved = Read(data / "prefs.json");

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const fs::path rows = dir / ("replay_" + std::to_string(i) + ".ndjson");
        const test::Run_Result replay = Replay(recording, " --report " + Quote(rows));
        ASSERT_EQ(replay.Exit_Code, 0) << replay.Output;
        EXPECT_EQ(Lines_Starting(replay.Output, {"state: ", "bot: "}), expected) << replay.Output;
        EXPECT_EQ(Read(rows), Read(dir / "live.ndjson"));
    }
    EXPECT_EQ(Read(data / "prefs.json"), saved) << "a replay touches no save";
    EXPECT_FALSE(fs::exists(dir / "xdg"));
}

// A test game for the in-window run: the runner's state lines and a finger scripted through
// SDL's own queue, so the touches take the window's path (SDL event, pixels, pointer queue).
class Scripted_Finger : public engine::App_Game {
  public:
    // With away: the window loses the focus for a frame in the middle of the drag (the game
    // pauses), and a tap on the paused overlay's resume button goes on.
    explicit Scripted_Finger(bool away = false) : away_(away) {}
    bool Begin(engine::World& world, const engine::App_Options&) override {
        state_ = &world.Create_Object("State_Hash_Report").Add_Component<State_Hash_Report>();
        return true;
    }
    bool Done(engine::World& world) override {
        // The level plays from about frame 85: a press, a drag to the right, a release.
        const long long frame = world.Time().Frame_Count;
        SDL_Event e{};
        if (frame == 90 || frame == 112) {
            e.type = frame == 90 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x_;
            e.button.y = frame == 90 ? 520 : 532;
            SDL_PushEvent(&e);
        } else if (frame > 90 && frame < 112) {
            x_ += 6;
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x_;
            e.motion.y = 532;  // straight down past the drag threshold first
            SDL_PushEvent(&e);
        }
        if (away_ && (frame == 100 || frame == 101)) {
            e = {};
            e.type = SDL_WINDOWEVENT;
            e.window.event = frame == 100 ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&e);
        }
        if (away_ && (frame == 150 || frame == 151)) {
            e = {};
            e.type = frame == 150 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 270;  // the resume button, at 540x960
            e.button.y = 557;
            SDL_PushEvent(&e);
        }
        return false;
    }
    void End(engine::World&) override { state_->Print_End(); }

  private:
    bool away_ = false;
    State_Hash_Report* state_ = nullptr;
    int x_ = 270;
};

namespace {

// A run in a window, recorded: the finger's frames at a fixed step, drawn offscreen, as every
// in-process picture is; the touches still come through the window's events. The last frame is
// kept to look at. Returns the run's end state line ("" when it did not run).
std::string Record_In_Window(Scripted_Finger& finger, long long frames, const fs::path& recording,
                             const fs::path& data, const char* picture) {
    engine::App_Options o;
    o.Assets = RUNNER_SOURCE_ASSETS_DIR;
    o.Data_Dir = data;
    o.Frames = frames;
    o.Dt = 1.0f / 60.0f;
    o.Dt_Given = true;
    o.Seed = 3;
    o.Seed_Given = true;
    o.Record = recording;
    o.Screenshot = fs::path(RUNNER_ARTEFACT_DIR) / picture;
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    if (engine::Run_App(o, &finger) != 0) return "";
    for (const engine::Log_Line& line : log.Lines())
        if (line.Text.rfind("state: end", 0) == 0) return line.Text;
    return "";
}

// The recording's lines without those that keep is false for.
std::string Lines_Kept(const std::string& text, bool (*keep)(const std::string&)) {
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (keep(line)) kept += line + "\n";
    return kept;
}

// Replayed, the recording ends as the live run did; with some of its lines left out, it ends
// elsewhere (those lines are what made the run).
void Expect_Replay_Needs(const Runner_Replay& t, const fs::path& recording, const std::string& live_end,
                         bool (*keep)(const std::string&), const fs::path& cut) {
    const test::Run_Result replay = t.Replay(recording);
    ASSERT_EQ(replay.Exit_Code, 0) << replay.Output;
    EXPECT_EQ(Lines_Starting(replay.Output, {"state: "}), std::vector<std::string>{live_end})
        << replay.Output;
    std::ofstream(cut) << Lines_Kept(Read(recording), keep);
    const test::Run_Result still = t.Replay(cut);
    ASSERT_EQ(still.Exit_Code, 0) << still.Output;
    const std::vector<std::string> still_end = Lines_Starting(still.Output, {"state: end"});
    ASSERT_EQ(still_end.size(), 1u) << still.Output;
    EXPECT_NE(still_end[0], live_end);
}

}  // namespace

TEST_F(Runner_Replay, ASingleLevelAtALowerSkillReplaysTheSameLevelAndRow) {
    const fs::path recording = dir / "level.rec";
    const test::Run_Result live = test::Run_Command(
        "XDG_DATA_HOME=" + Quote(dir / "xdg") + " " + Runner() +
        " --headless --level Level_2 --bot --bot-skill 0.25 --seed 4 --record " + Quote(recording));
    ASSERT_EQ(live.Exit_Code, 0) << live.Output;
    const std::string text = Read(recording);
    EXPECT_NE(text.find("\nlevel Level_2\nbot-skill 0.25\nstore {}\n"), std::string::npos) << text;
    const std::vector<std::string> expected = Lines_Starting(live.Output, {"state: ", "bot: "});
    ASSERT_EQ(expected.size(), 3u) << live.Output;
    EXPECT_NE(expected[1].find("| Level_2 |"), std::string::npos) << expected[1];
    const test::Run_Result replay = Replay(recording);
    ASSERT_EQ(replay.Exit_Code, 0) << replay.Output;
    EXPECT_EQ(Lines_Starting(replay.Output, {"state: ", "bot: "}), expected) << replay.Output;
    EXPECT_FALSE(fs::exists(dir / "xdg"));

    // The same touches as a player's, with no bot and no end line: the run ends as the result
    // screen is left, not 5 s after the last touch.
    ASSERT_NE(expected[1].find("| completed |"), std::string::npos) << expected[1];
    std::string by_hand = text;
    by_hand.replace(by_hand.find("\nbot on\n"), 8, "\nbot off\n");
    by_hand.erase(by_hand.rfind("end "));
    std::ofstream(dir / "hand.rec") << by_hand;
    const test::Run_Result hand = Replay(dir / "hand.rec");
    ASSERT_EQ(hand.Exit_Code, 0) << hand.Output;
    EXPECT_EQ(Lines_Starting(hand.Output, {"state: end", "bot: "}), std::vector<std::string>{expected[2]})
        << hand.Output;
}

TEST_F(Runner_Replay, ARunRecordedInAWindowReplaysHeadless) {
    if (!engine::Window_Available()) GTEST_SKIP() << "no window here (SDL_VIDEODRIVER=offscreen gives one)";
    const fs::path recording = dir / "window.rec";
    Scripted_Finger finger;
    const std::string live_end =
        Record_In_Window(finger, 130, recording, dir / "data", "replay_window_run.png");
    ASSERT_EQ(live_end.rfind("state: end | frame 130 | Level_1 | hash ", 0), 0u) << live_end;
    const std::string text = Read(recording);
    EXPECT_NE(text.find("\nscreen 540 960\n"), std::string::npos) << text;
    for (const char* kind : {" down 0 270 520\n", " move 0 276 532\n", " up 0 396 532\n"})
        EXPECT_NE(text.find(kind), std::string::npos) << kind << " in\n" << text;
    // The touches are what moved the runner.
    Expect_Replay_Needs(
        *this, recording, live_end,
        [](const std::string& line) {
            return line.find(" down ") == std::string::npos && line.find(" move ") == std::string::npos &&
                   line.find(" up ") == std::string::npos;
        },
        dir / "untouched.rec");
}

TEST_F(Runner_Replay, TheAppGoingAwayIsRecordedAndItsPauseReplays) {
    if (!engine::Window_Available()) GTEST_SKIP() << "no window here (SDL_VIDEODRIVER=offscreen gives one)";
    const fs::path recording = dir / "away.rec";
    Scripted_Finger finger(true);
    const std::string live_end =
        Record_In_Window(finger, 200, recording, dir / "data", "replay_away_run.png");
    ASSERT_EQ(live_end.rfind("state: end | frame 200 | Level_1 | hash ", 0), 0u) << live_end;
    const std::string text = Read(recording);
    // Pushed after frames 100 and 101, read by the window at the end of the next frames.
    EXPECT_NE(text.find("\n102 away\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n103 back\n"), std::string::npos) << text;
    // Without the pause the same touches end elsewhere.
    Expect_Replay_Needs(
        *this, recording, live_end,
        [](const std::string& line) { return !line.ends_with(" away") && !line.ends_with(" back"); },
        dir / "stayed.rec");
}

TEST_F(Runner_Replay, ADamagedRecordingIsRefusedWithItsLineAndACutOnePlaysPastItsLastInput) {
    const fs::path recording = dir / "bot.rec";
    const test::Run_Result live = test::Run_Command(Runner() + " --headless --bot --frames 200 --data-dir " +
                                                    Quote(dir / "data") + " --record " + Quote(recording));
    ASSERT_EQ(live.Exit_Code, 0) << live.Output;
    std::string text = Read(recording);
    // The second input line loses its position.
    size_t at = text.find("\nstore ");
    ASSERT_NE(at, std::string::npos);
    at = text.find('\n', text.find('\n', at + 1) + 1);
    const size_t end = text.find('\n', at + 1);
    ASSERT_NE(end, std::string::npos) << text;
    const std::string bad_line = text.substr(at + 1, end - at - 1);
    text.replace(at + 1, end - at - 1, bad_line.substr(0, bad_line.rfind(' ')));
    std::ofstream(dir / "damaged.rec") << text;

    const test::Run_Result replay = Replay(dir / "damaged.rec");
    EXPECT_EQ(replay.Exit_Code, 1) << replay.Output;
    EXPECT_NE(
        replay.Output.find("Cannot replay " + Quote(dir / "damaged.rec") + ": line 12: expected \"FRAME "),
        std::string::npos)
        << replay.Output;
    EXPECT_EQ(replay.Output.find("state: "), std::string::npos) << "nothing is played: " << replay.Output;

    // A run killed before its end line: played to its last input and 5 s (300 frames) more.
    std::string cut = Read(recording);
    cut.erase(cut.rfind("end "));
    const std::string last_line = cut.substr(cut.rfind('\n', cut.size() - 2) + 1);
    const long long last_frame = std::stoll(last_line);
    std::ofstream(dir / "cut.rec") << cut;
    const test::Run_Result played = Replay(dir / "cut.rec");
    EXPECT_EQ(played.Exit_Code, 0) << played.Output;
    EXPECT_NE(played.Output.find("has no end line (the run was cut short)"), std::string::npos)
        << played.Output;
    EXPECT_NE(played.Output.find("state: end | frame " + std::to_string(last_frame + 300) + " | "),
              std::string::npos)
        << last_line << played.Output;
}
