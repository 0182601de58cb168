// `runner --check` and `runner --bot` on a copy of a small assets folder: the checker on the
// whole folder and with one rule broken at a time, the run's own refusal of a main scene
// without levels, and the bot playing through the flow to the final fight.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string Runner() {
    return std::string("\"") + RUNNER_BINARY + "\"";
}

// A file that is missing or malformed makes the parse throw, so a broken fixture fails the test at
// once.
json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// Replaces the whole file. The stream is a temporary and closes with the statement, so a runner
// started next reads the complete text.
void Write(const fs::path& file, const json& j) {
    std::ofstream(file) << j.dump(1);
}

// The flow fixtures as an assets folder: the small main scene as "Main" and its five levels.
class Level_Tools : public ::testing::Test {
  protected:
    // Some tests call this again between cases to undo their edits, so it has to work on a folder
    // that already exists: it deletes everything first and then copies the fixtures afresh.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("check_assets_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        fs::copy_file(fs::path(RUNNER_TEST_DATA) / "prefabs" / "Flow_Camera.json",
                      dir / "prefabs" / "Flow_Camera.json");
        const fs::path from = fs::path(RUNNER_TEST_DATA) / "scenes";
        // The fixture is renamed on the way, because the runner looks for its main scene under the
        // name "Main".
        fs::copy_file(from / "Flow_Main.json", dir / "scenes" / "Main.json");
        for (int i = 1; i <= 5; ++i) {
            const std::string name = "Flow_Level_" + std::to_string(i) + ".json";
            fs::copy_file(from / name, dir / "scenes" / name);
        }
        // A level with its finale, for the rules and the run that need one.
        fs::copy_file(from / "Flow_Level_Finale.json", dir / "scenes" / "Flow_Level_Finale.json");
        fs::create_directories(dir / "animations");
        fs::copy_file(fs::path(RUNNER_TEST_DATA) / "animations" / "Pusher.json",
                      dir / "animations" / "Pusher.json");
        fs::create_directories(dir / "materials");
        // Both materials are copied, so the case that lists Bad.json is about what the file holds
        // and not about a missing file.
        for (const char* m : {"Zone.json", "Bad.json"})
            fs::copy_file(fs::path(RUNNER_TEST_DATA) / "materials" / m, dir / "materials" / m);
        fs::create_directories(dir / "sprites" / "Brandvex_Multiplier");
        // This is the only label sprite in the folder; the "a label per zone" case relies on that
        // when it adds another zone.
        fs::copy_file(fs::path(RUNNER_TEST_DATA) / "ui" / "sprites" / "red_blue.png",
                      dir / "sprites" / "Brandvex_Multiplier" / "x1.png");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Checks the folder as it stands at this moment, so edits have to be on disk before the call.
    test::Run_Result Check() {
        return test::Run_Command(Runner() + " --check --assets \"" + dir.string() + "\"");
    }
    // Loads a scene, lets the caller change it in place and writes it back. The scene is named
    // without ".json", and edits add up until the file is restored or SetUp runs again.
    void Edit(const std::string& scene, const std::function<void(json&)>& change) {
        const fs::path file = dir / "scenes" / (scene + ".json");
        json j = Read(file);
        change(j);
        Write(file, j);
    }
    // Finds the first object of that name at the top level only; nested objects are reached
    // through "children" from there. The result refers into the scene, so changes made through it
    // are what Edit writes back.
    static json& Object(json& scene, const std::string& name) {
        for (json& o : scene["objects"])
            if (o["name"] == name) return o;
        // Throwing stops a test whose fixture has lost the object, where indexing with a wrong
        // name could quietly add a new field.
        throw std::runtime_error("no object " + name);
    }
    // The small main scene gets its loader, so the flow runs from the start into `first_level`.
    void Play_From_The_Loader(const std::string& first_level) {
        Edit("Main", [&](json& s) {
            json& sections = Object(s, "Section_Control");
            // The reference names the child that the next statement adds, so the path here and the
            // name there have to agree.
            sections["components"][0]["Loader_Section"] = "@Section_Control/Loader_Section";
            // push_back also works if the object has no children yet, because a null JSON value
            // turns into an array.
            sections["children"].push_back(
                {{"name", "Loader_Section"}, {"components", {{{"type", "Loader_Section"}}}}});
            // Only entry 0 is replaced, and a run on a new data folder begins there, which is why
            // the expected messages speak of level 0.
            Object(s, "Game_Control")["components"][0]["Levels"][0] = first_level;
        });
    }

    fs::path dir;
};

}  // namespace

TEST_F(Level_Tools, AWholeFolderPassesAndNothingIsWritten) {
    const fs::path data = dir / "data";
    const test::Run_Result r = test::Run_Command(Runner() + " --check --assets \"" + dir.string() +
                                                 "\" --data-dir \"" + data.string() + "\"");
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    // The six scenes are Main and its five listed levels. Flow_Level_Finale.json is in the folder
    // too but is not in the level list, so it is not counted.
    EXPECT_NE(r.Output.find("checked 6 scenes, 1 prefabs: 0 problems"), std::string::npos) << r.Output;
    // The data folder is named on the command line, yet the check must not even create it.
    EXPECT_FALSE(fs::exists(data)) << "no save, no analytics";
}

TEST_F(Level_Tools, EachBrokenRuleIsNamedByFileObjectAndField) {
    // Rule only labels failures. Scene is the file that Change edits, which is not always the file
    // named in Says: a bad entry in the level list of Main is reported under the level's own file.
    struct Case {
        const char* Rule;
        std::string Scene;
        std::function<void(json&)> Change;
        std::string Says;
    };
    // Each change has to break exactly one rule, since the loop expects a single problem. Says
    // holds the file, mostly with the object path and the field, so a right message about the
    // wrong place fails too.
    const Case cases[] = {
        {"levels listed", "Main",
         [](json& s) { Object(s, "Game_Control")["components"][0]["Levels"] = json::array(); },
         "scenes/Main.json: object \"Game_Control\": Game_Control: field \"Levels\": Levels must hold at "
         "least one name"},
        {"every level loads", "Main",
         [](json& s) { Object(s, "Game_Control")["components"][0]["Levels"][2] = "No_Such_Level"; },
         "scenes/No_Such_Level.json"},
        {"field types", "Flow_Level_2",
         [](json& s) { Object(s, "Player")["components"][0]["Walk_Speed"] = "fast"; },
         "scenes/Flow_Level_2.json: object \"Player\": Player_Control: field \"Walk_Speed\""},
        {"required references", "Flow_Level_3",
         [](json& s) { Object(s, "Level_Control")["components"][0].erase("Time_Manager"); },
         "scenes/Flow_Level_3.json: object \"Level_Control\": Level_Control: field \"Time_Manager\": "
         "required reference"},
        {"level data", "Flow_Level_4",
         [](json& s) {
             // The track keeps its spline but loses its other components, so the reference to it
             // still resolves and only the missing Spline_Mesh_Tiling is left to report.
             Object(s, "Track")["components"] = json::array({{{"type", "Spline_Path"}}});
         },
         "scenes/Flow_Level_4.json: object \"Level_Elements\": Level_Elements: field \"Level_Spline\": "
         "object "
         "\"Track\" has no Spline_Mesh_Tiling"},
        {"evolution stages", "Flow_Level_5",
         [](json& s) {
             // The indices must lead to Player/Character/Evolve, the path in the expected message,
             // so reordering the children in the fixture breaks this case. Entry 1 is the second
             // stage, reported as Evolve_Properties[1].
             Object(s, "Player")["children"][0]["children"][3]["components"][0]["Evolve_Properties"][1]
                                ["Total_RedBall_Count"] = 0;
         },
         "scenes/Flow_Level_5.json: object \"Player/Character/Evolve\": Evolve_Progress: field "
         "\"Evolve_Properties[1].Total_RedBall_Count\""},
        {"a runner that walks", "Flow_Level_2",
         [](json& s) { Object(s, "Player")["components"][0]["Walk_Speed"] = -1; },
         "scenes/Flow_Level_2.json: object \"Player\": Player_Control: field \"Walk_Speed\": must be above "
         "0"},
        {"a slow motion that ends", "Flow_Level_3",
         [](json& s) { Object(s, "Time_Manager")["components"][0]["slowdownLength"] = -2; },
         "scenes/Flow_Level_3.json: object \"Time_Manager\": Time_Manager: field \"slowdownLength\""},
        {"a slow motion that moves", "Flow_Level_4",
         [](json& s) { Object(s, "Time_Manager")["components"][0]["slowdownFactor"] = 1e-12; },
         "scenes/Flow_Level_4.json: object \"Time_Manager\": Time_Manager: field \"slowdownFactor\""},
        {"a linkable root", "Flow_Level_1", [](json& s) { Object(s, "Level_Control")["name"] = "Level"; },
         "scenes/Flow_Level_1.json: no root object \"Level_Control\""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case; otherwise the faults of earlier cases would still be there
        // and the count would pass 1.
        SetUp();
        Edit(c.Scene, c.Change);
        const test::Run_Result r = Check();
        EXPECT_EQ(r.Exit_Code, 1) << c.Rule << ": " << r.Output;
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << c.Rule << ": " << r.Output;
        // The colon and space before the 1 matter: without them "11 problems" would match as well.
        EXPECT_NE(r.Output.find(": 1 problems"), std::string::npos) << c.Rule << ": " << r.Output;
    }
}

// The finale's rules on a level that has one (the first in the list).
TEST_F(Level_Tools, EachBrokenRuleOfTheFinaleIsNamedByFileObjectAndField) {
    // The checker visits the levels listed in Main, so the finale has to be put on the list before
    // its rules are applied.
    Edit("Main",
         [](json& s) { Object(s, "Game_Control")["components"][0]["Levels"][0] = "Flow_Level_Finale"; });
    // The unbroken finale must pass first; otherwise a problem found below could not be put down
    // to the case's own change.
    const test::Run_Result whole = Check();
    ASSERT_EQ(whole.Exit_Code, 0) << whole.Output;

    // No scene name is needed here, because every case edits the finale level.
    struct Case {
        const char* Rule;
        std::function<void(json&)> Change;
        std::string Says;
    };
    const std::string file = "scenes/Flow_Level_Finale.json: ";
    const Case cases[] = {
        {"the enemy's main body",
         [](json& s) { Object(s, "Enemy")["components"][0].erase("Main_Rigidbody"); },
         file + "object \"Enemy\": Enemy: field \"Main_Rigidbody\""},
        {"the enemy's animator", [](json& s) { Object(s, "Enemy")["components"].erase(1); },
         file + "object \"Enemy\": Enemy: field \"Enemy_Animator\""},
        {"both beams", [](json& s) { Object(s, "Duel")["components"][0].erase("Enemy_Project"); },
         file + "object \"Duel\": Projectile_Control: field \"Enemy_Project\": required reference"},
        {"a label per zone",
         [](json& s) {
             // The zone is copied by value before it is renamed and appended, so the original
             // Zone_1 stays as it is and only the number of zones grows.
             json zone = Object(s, "Finish_Line")["children"][0];
             zone["name"] = "Zone_2";
             Object(s, "Finish_Line")["children"].push_back(zone);
         },
         file + "object \"Finish_Line\": FinishLine_Controller: field \"spriteArray\": fewer label sprites"},
        {"a duel someone can push",
         [](json& s) {
             // Both sides have to be 0 to break this rule, as the message says; a duel that one
             // side can push is accepted.
             Object(s, "Player")["components"][0]["Player_Push_Coefficient"] = 0;
             Object(s, "Enemy")["components"][0]["Enemy_Push_Coefficient"] = 0;
         },
         file + "object \"Player\": Player_Control: field \"Player_Push_Coefficient\": is 0 and so is every "
                "enemy's"},
        {"a zone's materials",
         [](json& s) {
             // Index 2 has to be the zone's Final_Multipler, the component named in the expected
             // message.
             Object(s, "Finish_Line")["children"][0]["components"][2]["Materials"] = json::array();
         },
         file + "object \"Finish_Line/Zone_1\": Final_Multipler: field \"Materials\""},
        {"a material that reads",
         [](json& s) {
             // The first material is good and the second is not, so the expected message also
             // proves that the index of the bad entry is reported.
             Object(s, "Finish_Line")["children"][0]["components"][2]["Materials"] = {"materials/Zone.json",
                                                                                      "materials/Bad.json"};
         },
         file + "object \"Finish_Line/Zone_1\": Final_Multipler: field \"Materials[1]\": materials/Bad.json"},
    };
    const fs::path level = dir / "scenes" / "Flow_Level_Finale.json";
    // The intact level is kept in memory and written back before each case. Calling SetUp instead
    // would also undo the edit that put the finale on the level list.
    const json intact = Read(level);
    for (const Case& c : cases) {
        Write(level, intact);
        Edit("Flow_Level_Finale", c.Change);
        const test::Run_Result r = Check();
        EXPECT_EQ(r.Exit_Code, 1) << c.Rule << ": " << r.Output;
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << c.Rule << ": " << r.Output;
        EXPECT_NE(r.Output.find(": 1 problems"), std::string::npos) << c.Rule << ": " << r.Output;
    }
}

TEST_F(Level_Tools, TheShippedAssetsPass) {
    // The test is skipped, not failed, while the first level's scene file is absent.
    if (!fs::exists(fs::path(RUNNER_SOURCE_ASSETS_DIR) / "scenes" / "Level_1.json"))
        GTEST_SKIP() << "the levels are not in assets/scenes yet";
    // Without --assets the runner checks its default folder, not the copy made by SetUp.
    const test::Run_Result r = test::Run_Command(Runner() + " --check");
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    // Only the problem count is compared, so adding scenes or prefabs does not break the test.
    EXPECT_NE(r.Output.find(": 0 problems"), std::string::npos) << r.Output;
}

TEST_F(Level_Tools, ARunWithAnEmptyLevelListStopsAtTheMainScene) {
    // The same change as the first case of the checker, this time met by an ordinary run, which
    // must stop with the same message.
    Edit("Main", [](json& s) { Object(s, "Game_Control")["components"][0]["Levels"] = json::array(); });
    const test::Run_Result r =
        test::Run_Command(Runner() + " --headless --frames 5 --assets \"" + dir.string() +
                          "\" --data-dir \"" + (dir / "data").string() + "\"");
    EXPECT_EQ(r.Exit_Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("field \"Levels\": Levels must hold at least one name"), std::string::npos)
        << r.Output;
}

TEST_F(Level_Tools, TheBotPlaysThroughTheFlowAndReportsEachLevelsEnd) {
    // The flow from the start: the small main scene gets its loader, and its first level a finale
    // whose enemy wins with its first push (this main scene has no touch surface for the taps).
    Play_From_The_Loader("Flow_Level_Finale");
    const fs::path report = dir / "report.ndjson";
    const test::Run_Result r = test::Run_Command(Runner() + " --bot --levels 1 --headless --assets \"" +
                                                 dir.string() + "\" --data-dir \"" + (dir / "data").string() +
                                                 "\" --report \"" + report.string() + "\"");
    // A lost duel still counts as a finished level, so the run ends with 0.
    EXPECT_EQ(r.Exit_Code, 0) << r.Output;
    EXPECT_NE(r.Output.find("bot: level 0 | Flow_Level_Finale | frames "), std::string::npos) << r.Output;
    EXPECT_NE(r.Output.find("| failed | duel lost | multiplier 0 | coins paid 0"), std::string::npos)
        << r.Output;
    std::ifstream in(report);
    std::string line;
    // The row is parsed next, so a missing or empty report has to end the test here.
    ASSERT_TRUE(std::getline(in, line)) << "one row";
    const json row = json::parse(line);
    EXPECT_EQ(row["level"], 0);
    EXPECT_EQ(row["scene"], "Flow_Level_Finale");
    EXPECT_EQ(row["result"], "failed");
    EXPECT_EQ(row["duel"], "lost");
    // Only a lower limit is set, so the test does not depend on how many frames the level takes.
    EXPECT_GE(row["frames"].get<int>(), 1);
    for (const char* key :
         {"blue_balls", "red_balls", "evolution_stage", "coins", "traps_hit", "multiplier", "coins_paid"})
        EXPECT_EQ(row[key], 0) << key;
    EXPECT_FALSE(std::getline(in, line)) << "--levels 1 ends the run after one level";
}

TEST_F(Level_Tools, TheBotStopsWithAnErrorWhenNoLevelCanBePlayed) {
    // The first level does not load, so the cover stays up: a scripted run must still end.
    Play_From_The_Loader("No_Such_Level");
    // The large --dt gets through the waiting time in fewer frames.
    const test::Run_Result r =
        test::Run_Command(Runner() + " --bot --levels 1 --headless --dt 0.5 --assets \"" + dir.string() +
                          "\" --data-dir \"" + (dir / "data").string() + "\"");
    EXPECT_EQ(r.Exit_Code, 1) << r.Output;
    // The message gives the scene that failed to load and a count of 0, which shows that the run
    // gave up before any level was finished.
    EXPECT_NE(r.Output.find("bot: no level has been played for 60 s (last scene \"No_Such_Level\"); stopping "
                            "after 0 level(s)"),
              std::string::npos)
        << r.Output;
}

TEST_F(Level_Tools, TheBotStopsWithAnErrorOnADuelThatIsNeverDecided) {
    // An enemy that never pushes against a finger that cannot push (no touch surface here): the
    // duel would go on for ever. --frames bounds the run should the bot never give up.
    Play_From_The_Loader("Flow_Level_Finale");
    // Only the enemy's value is changed here. The checker's rule on a duel nobody can push looks
    // at both sides, while this stalemate comes from a finger that has nothing to touch.
    Edit("Flow_Level_Finale",
         [](json& s) { Object(s, "Enemy")["components"][0]["Enemy_Push_Coefficient"] = 0; });
    const fs::path report = dir / "report.ndjson";
    // 2000 frames of 0.25 s make 500 s of game time at most, well beyond the 120 s after which the
    // bot should give up.
    const test::Run_Result r = test::Run_Command(
        Runner() + " --bot --levels 1 --headless --dt 0.25 --frames 2000 --assets \"" + dir.string() +
        "\" --data-dir \"" + (dir / "data").string() + "\" --report \"" + report.string() + "\"");
    // Unlike a lost duel, which ends with 0, a stalled one makes the run itself fail. The level
    // still gets its printed line and its report row.
    EXPECT_EQ(r.Exit_Code, 1) << r.Output;
    EXPECT_NE(r.Output.find("| failed | duel stalled | multiplier 0 | coins paid 0 | unlocked item"),
              std::string::npos)
        << r.Output;
    EXPECT_NE(r.Output.find("bot: the duel of level 0 (\"Flow_Level_Finale\") was not decided after 120 s of "
                            "game time; stopping"),
              std::string::npos)
        << r.Output;
    std::ifstream in(report);
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << r.Output;
    const json row = json::parse(line);
    EXPECT_EQ(row["scene"], "Flow_Level_Finale");
    EXPECT_EQ(row["result"], "failed");
    EXPECT_EQ(row["duel"], "stalled");
    // Fewer frames than the --frames bound show that the bot stopped by itself and was not cut
    // off.
    EXPECT_LT(row["frames"].get<int>(), 2000);
    EXPECT_FALSE(std::getline(in, line)) << "the run stops at the stalled duel";
}

TEST_F(Level_Tools, ABotRunThatMakesNoProgressStopsWithALine) {
    // --frames bounds each run should the guard never fire; at --dt 0.5 the 60 s are 180 frames.
    struct Case {
        // What only labels failures. Dt is text, so that values such as 1e-30 reach the command
        // line as written.
        const char* What;
        std::function<void(json&)> Change;
        std::string Dt;
        std::string Says;
    };
    // Replaces the track with a straight one of two points, 100 apart, so that the runner's speed
    // or the time step is what holds up the run.
    const auto track = [](json& s) {
        Object(s, "Track")["components"][0]["Points"] = json::array({{0, 0, 0}, {0, 0, 100}});
    };
    // Two different guards are expected: the first case has a level in play that does not advance,
    // while in the other two no level ever counts as played.
    const Case cases[] = {
        {"a runner that all but stands still",
         [&](json& s) {
             // The speed is tiny but above 0, so the level does start and the lack of progress has
             // to be noticed during play.
             track(s);
             Object(s, "Player")["components"][0]["Walk_Speed"] = 1e-6;
         },
         "0.5",
         "bot: level 0 (\"Flow_Level_1\") made no progress for 60 s (game time, track distance, duel); "
         "stopping after 0 level(s)"},
        {"a runner that cannot walk",
         [&](json& s) {
             // A speed of exactly 0 is reported differently from a tiny one: the level does not
             // count as played at all.
             track(s);
             Object(s, "Player")["components"][0]["Walk_Speed"] = 0;
         },
         "0.5",
         "bot: no level has been played for 60 s (last scene \"Flow_Level_1\"); stopping after 0 level(s)"},
        // The flow's fades never finish, so no level starts: the 60 s are counted in frames.
        {"game time that barely moves", [&](json& s) { track(s); }, "1e-30",
         "bot: no level has been played for 60 s"},
    };
    for (const Case& c : cases) {
        // The fresh copy has to come first: it would wipe the edits made below, and without it the
        // loader would be added to the main scene again for each case.
        SetUp();
        Play_From_The_Loader("Flow_Level_1");
        Edit("Flow_Level_1", c.Change);
        const test::Run_Result r = test::Run_Command(
            Runner() + " --bot --levels 1 --headless --frames 20000 --dt " + c.Dt + " --assets \"" +
            dir.string() + "\" --data-dir \"" + (dir / "data").string() + "\"");
        EXPECT_EQ(r.Exit_Code, 1) << c.What << ": " << r.Output;
        // The text matters as much as the exit code, because other errors, such as a scene that
        // does not load, also end with 1.
        EXPECT_NE(r.Output.find(c.Says), std::string::npos) << c.What << ": " << r.Output;
    }
}
