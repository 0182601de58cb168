// The live reload of `runner --watch`, on the real main scene and first level played from a
// copy of the shipped assets: edits reload the level in place, broken edits keep the last good
// level running and say what is wrong, and nothing is followed without the watch.
#include "game/core/level_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/game/core/level_assets_copy.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// A pattern takes in the key together with its value, so the replacement text has to repeat the
// key. Exactly one space after the colon is expected; a file laid out otherwise gives no match,
// which Replace reports as a failure.
constexpr const char* Walk_Speed_Value = R"("Walk_Speed": [0-9.]+)";
constexpr const char* Coin_Amount_Value = R"("CarryingBall_Amount": [0-9]+)";
// The class [^\]]* runs to the first closing bracket and also crosses line breaks, so a flat array
// matches on one line or several.
constexpr const char* Base_Color_Value = R"("Base_Color": \[[^\]]*\])";

struct Watched_Level : ::testing::Test {
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    // Declared before assets, which is initialised from its path, and before world, which is
    // therefore destroyed first, while the directory object it reads from still exists.
    test_support::Temp_Dir dir;
    fs::path assets = dir.Path() / "assets";
    std::unique_ptr<test::Headless_World> world;
    // Owned by the world. It stays null after Start(false), so a test that starts without the
    // watch must not go through it.
    Level_Watch* watch = nullptr;

    // Call it once per test: the copy refuses to overwrite files that are already there. The
    // assets must be in place before the world is built on them, and Quorv is cleared first
    // because its static pointers outlast a single test. A failed assertion in here leaves this
    // helper, not the test that called it.
    void Start(bool with_watch = true) {
        test::Copy_Level_Assets(assets);
        Quorv::Clear();
        engine::World_Options o = test::Test_Options(assets.string());
        o.Data_Dir = dir.Path() / "data";
        world = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result main = world->Load_Scene_Now("Main");
        ASSERT_TRUE(main.Ok) << main.Error;
        if (with_watch) watch = &world->Create_Object("Level_Watch").Add_Component<Level_Watch>();
    }
    Game_Control& Game() { return *Quorv::Game_Control; }

    // Frames of 1/60 s until done() holds or the seconds are up; true when it held.
    bool Step_Until(double seconds, const std::function<bool()>& done) {
        // One second is 60 steps of game time, however long they take to compute. The condition is
        // tested after a step, so even one that already holds costs a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            world->Step(1.0f / 60.0f);
            if (done()) return true;
        }
        return false;
    }
    void Play_A_While() {
        ASSERT_TRUE(Step_Until(10.0, [&] { return Game().Playing; })) << "the first level never started";
        // A further second of running takes the player past 3 units, so a later position below 1
        // can only mean that the run began again.
        test::Step_Frames(*world, 60);
        ASSERT_GT(Quorv::Player_Control->Current_Position, 3.0f);
    }

    int Lines_With(std::string_view part) const {
        int n = 0;
        // A line adds one however often the part occurs in it, since the comparison yields 0 or 1.
        for (const engine::Log_Line& line : log.Lines()) n += line.Text.find(part) != std::string::npos;
        return n;
    }

    std::string Read(const std::string& file) { return test_support::Read_Bytes(assets / file); }
    // As an editor saves: a new file renamed over the old one.
    void Write(const std::string& file, const std::string& text) {
        // The temporary file sits beside its target, so the rename stays within one file system
        // and replaces the old file in one step; a reader finds the old text or the new, not half
        // of either.
        const fs::path temp = assets / (file + ".swp");
        test_support::Write_Bytes(temp, text);
        fs::rename(temp, assets / file);
    }
    // The first match of the pattern, so the test does not hang on the generators' numbers.
    void Replace(const std::string& file, const std::string& pattern, const std::string& to) {
        // Kept in a named variable because the match holds iterators into this string.
        const std::string text = Read(file);
        std::smatch m;
        // Without a match the file stays as it was, and the caller fails later on the change it
        // waits for.
        ASSERT_TRUE(std::regex_search(text, m, std::regex(pattern))) << pattern << " in " << file;
        // The new text is spliced in literally between what precedes and what follows the match,
        // so a dollar sign in it has no special meaning.
        Write(file, text.substr(0, m.position(0)) + to + text.substr(m.position(0) + m.length(0)));
    }

    template <class C>
    std::vector<C*> In_Level() {
        // The search begins at the roots of the current level's scene, which leaves out what
        // belongs to the main scene, such as the home screen.
        std::vector<C*> found;
        for (engine::Object* root : world->Root_Objects(Game().Current_Level_Scene))
            root->Get_Components_In_Children<C>(found, true);
        return found;
    }
};

// The four edits pile up in one world and none is undone, so the reload count ends at 4.
TEST_F(Watched_Level, EachKindOfFileEditedReloadsTheLevelFromItsStartWithTheChange) {
    Start();
    Play_A_While();
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        // Must be false before the edit and true after the reload; the first half proves that the
        // shipped value differs from the new one.
        std::function<bool(Watched_Level&)> seen;
    };
    const Case cases[] = {
        {"scenes/Level_1.json", Walk_Speed_Value, "\"Walk_Speed\": 12.5",
         [](Watched_Level&) { return Quorv::Player_Control->Walk_Speed == 12.5f; }},
        {"prefabs/Coin.json", Coin_Amount_Value, "\"CarryingBall_Amount\": 77",
         [](Watched_Level& t) {
             // An empty list counts as not seen, so a level that lost its coins cannot pass.
             const auto coins = t.In_Level<Coin>();
             return !coins.empty() && coins.front()->CarryingBall_Amount == 77;
         }},
        {"materials/Wall.json", Base_Color_Value, "\"Base_Color\": [0.9, 0.1, 0.1, 1]",
         [](Watched_Level& t) {
             for (const engine::Mesh_Renderer* m : t.In_Level<engine::Mesh_Renderer>())
                 if (m->Material.Path == "materials/Wall.json") return m->Base_Color.x == 0.9f;
             // Reached when no renderer uses the wall material, which must not pass for a visible
             // change.
             return false;
         }},
        // Held by the home screen's runner too, so only a dropped cache reads it anew.
        {"animations/Runner.json", "\"Idle\":", "\"Watched\": {\"duration\": 1}, \"Idle\":",
         [](Watched_Level& t) {
             for (const engine::Animator* a : t.In_Level<engine::Animator>())
                 if (a->Controller == "animations/Runner.json") return a->Has_State("Watched");
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const engine::Scene_Handle before = Game().Current_Level_Scene;
        const float distance = Quorv::Player_Control->Current_Position;
        EXPECT_FALSE(c.seen(*this));
        Replace(c.file, c.from, c.to);
        // Playing is still true from the old run in the first frames after the edit, so the
        // changed scene handle is what proves a reload.
        ASSERT_TRUE(Step_Until(1.0, [&] { return Game().Current_Level_Scene != before && Game().Playing; }))
            << "no reload within a second";
        // The wait ends in the first frame that satisfies it, so the new run has had hardly any
        // time to gain distance.
        EXPECT_LT(Quorv::Player_Control->Current_Position, 1.0f) << "back at the start, from " << distance;
        EXPECT_TRUE(c.seen(*this)) << "the change shows in the new level";
        EXPECT_FALSE(world->Scene_Is_Loaded(before)) << "the old instance is gone";
        EXPECT_FALSE(watch->Error_Shown());
        // Half a second of play puts the new level well under way before the next file is edited.
        test::Step_Frames(*world, 30);
    }
    EXPECT_EQ(watch->Reloads(), 4);
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 0);
}

// Each case breaks a file, checks that play goes on, then restores the saved text. Only the
// mending edits may count as reloads, hence 4 at the end for eight writes.
TEST_F(Watched_Level, ABrokenEditKeepsTheLastGoodLevelRunningAndSaysWhereUntilItIsMended) {
    Start();
    Play_A_While();
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        std::vector<const char*> named;  // in the banner and the log line
    };
    // The cases fail at successive depths: text that does not parse, a value of the wrong type, a
    // required reference left empty, and a bad material. The last edits the material file, yet the
    // error must also name the scene and the field that refer to it.
    const Case cases[] = {
        {"scenes/Level_1.json",
         "\"Player_Control\": \"@Player\"",
         "\"Player_Control\": \"@Player\",",
         {"scenes/Level_1.json", "malformed JSON"}},
        {"prefabs/Coin.json",
         Coin_Amount_Value,
         "\"CarryingBall_Amount\": \"one\"",
         {"prefabs/Coin.json", "object \"Coin\"", "field \"CarryingBall_Amount\"", "expected"}},
        {"scenes/Level_1.json",
         "\"Player_Control\": \"@Player\"",
         "\"Player_Control\": \"\"",
         {"scenes/Level_1.json", "object \"Level_Control\"", "field \"Player_Control\"",
          "required reference"}},
        // Loads, but breaks a data rule the level is checked against before it plays.
        {"materials/Wall.json",
         Base_Color_Value,
         "\"Base_Color\": \"purple\"",
         {"scenes/Level_1.json", "field \"Material\"", "materials/Wall.json", "Base_Color"}},
    };
    // Runs on across the cases because the captured log is not emptied between them: the second
    // case expects 2 lines in total.
    int errors = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(": ") + c.to);
        const engine::Scene_Handle before = Game().Current_Level_Scene;
        const std::string good = Read(c.file);
        Replace(c.file, c.from, c.to);
        ASSERT_TRUE(Step_Until(1.0, [&] { return watch->Error_Shown(); })) << "no error within a second";
        // Taken once the error is up, so a greater distance 30 frames later shows a level that
        // still moves rather than a frozen one.
        const float distance = Quorv::Player_Control->Current_Position;
        test::Step_Frames(*world, 30);
        EXPECT_EQ(Game().Current_Level_Scene, before) << "the last good level goes on";
        EXPECT_TRUE(Game().Playing);
        EXPECT_GT(Quorv::Player_Control->Current_Position, distance) << "and is still played";
        // Coming after those 30 frames, the count would also expose a message logged anew in each
        // frame.
        EXPECT_EQ(Lines_With("was not reloaded"), ++errors) << "one log line per broken edit";
        for (const char* part : c.named) {
            EXPECT_NE(watch->Error_Text().find(part), std::string::npos)
                << part << " in " << watch->Error_Text();
            EXPECT_TRUE(log.Contains(part)) << part;
        }

        Write(c.file, good);
        // The broken edit left the scene handle unchanged, so the one saved before it still tells
        // the mended level from the old one.
        ASSERT_TRUE(Step_Until(1.0, [&] { return Game().Current_Level_Scene != before && Game().Playing; }))
            << "mending it reloads";
        EXPECT_FALSE(watch->Error_Shown());
        test::Step_Frames(*world, 30);
    }
    EXPECT_EQ(watch->Reloads(), 4);
}

TEST_F(Watched_Level, ALevelBrokenBeforeItStartsShowsWhyAndStartsOnceMended) {
    Start();
    const std::string good = Read("prefabs/Coin.json");
    // No frame has been stepped yet, so the array stands in place of the number before the level
    // is first loaded.
    Replace("prefabs/Coin.json", Coin_Amount_Value, "\"CarryingBall_Amount\": []");
    ASSERT_TRUE(Step_Until(10.0, [&] { return watch->Error_Shown(); })) << "the stalled start is named";
    EXPECT_NE(watch->Error_Text().find("prefabs/Coin.json"), std::string::npos) << watch->Error_Text();
    EXPECT_TRUE(Game().Level_Stalled());
    Write("prefabs/Coin.json", good);
    ASSERT_TRUE(Step_Until(1.0, [&] { return Game().Playing; })) << "mending it starts the level";
    EXPECT_FALSE(watch->Error_Shown());
}

// Slow motion, the finale's cameras and the coins of a cut run must not outlive the reload.
TEST_F(Watched_Level, AnEditDuringTheFinaleStartsAnOrdinaryRunAndPaysNothing) {
    Start();
    world->Create_Object("Bot_Player").Add_Component<Bot_Player>();
    ASSERT_TRUE(Step_Until(10.0, [&] { return Game().Playing; }));
    // Noted as play begins. The later check that the purse has grown makes the final equality
    // meaningful: the coins of the cut run were taken back.
    const int wallet = Game().Coins;
    ASSERT_TRUE(Step_Until(120.0, [&] {
        // Both conditions are needed: the edit has to land in the finale while time is slowed, or
        // the checks on the clock below would prove nothing.
        return Quorv::Level_Control->Current_Section == e_Level_Section::Multipler_Section &&
               world->Time().Time_Scale < 1.0f;
    })) << "the bot never won the duel";
    ASSERT_GT(Game().Coins, wallet);
    Replace("scenes/Level_1.json", Walk_Speed_Value, "\"Walk_Speed\": 12.5");
    ASSERT_TRUE(Step_Until(1.0, [&] { return watch->Reloads() == 1 && Game().Playing; }));
    EXPECT_EQ(Quorv::Level_Control->Current_Section, e_Level_Section::Run_Section);
    EXPECT_EQ(world->Time().Time_Scale, 1.0f);
    EXPECT_EQ(world->Time().Fixed_Delta_Time, engine::Clock::Default_Fixed_Delta_Time);
    EXPECT_EQ(Game().Coins, wallet);
    EXPECT_EQ(Game().Current_Level_Coins, 0);
    test::Step_Frames(*world, 120);
    EXPECT_GT(Quorv::Player_Control->Current_Position, 5.0f) << "and the runner runs";
}

TEST_F(Watched_Level, WithoutTheWatchAnEditChangesNothingInPlay) {
    Start(false);
    Play_A_While();
    const engine::Scene_Handle before = Game().Current_Level_Scene;
    const float speed = Quorv::Player_Control->Walk_Speed;
    Replace("scenes/Level_1.json", Walk_Speed_Value, "\"Walk_Speed\": 12.5");
    // 90 frames are 1.5 seconds, longer than the one second in which the other tests expect a
    // reload.
    test::Step_Frames(*world, 90);
    EXPECT_EQ(Game().Current_Level_Scene, before);
    EXPECT_EQ(Quorv::Player_Control->Walk_Speed, speed);
}

}  // namespace
