// The shipped gate prefab on a straight track, with the real contacts of the runner's touch
// zone: its opening slides on a fixed cycle, a runner in the opening passes for free, one
// beside it pays, the data rules catch a gate that would leave the road open or shut, and the
// QA bot steers through the opening at every phase.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/data_check.h"
#include "engine/core/scene_check.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "game/gameplay/gate_trap.h"
#include "game/gameplay/item_collector.h"
#include "game/gameplay/item_puller.h"
#include "game/input/bot_player.h"
#include "game/input/screen_touch.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

constexpr float Gate_Z = 30.0f;

// An assets folder of the shipped prefabs and sounds and one scene placing a gate with the given
// overrides of its Gate_Trap fields (a JSON object's inside). Named by process: ctest runs
// several of these tests at once.
std::filesystem::path Fixture_Assets(const std::string& overrides) {
    namespace fs = std::filesystem;
    // Process id and counter together name the folder, because one test builds several Gate_Run
    // objects and each must load its own Gate.json.
    static int count = 0;
    const fs::path root = fs::path(::testing::TempDir()) /
                          ("gate_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // Links rather than copies: remove_all deletes a link without following it, so clearing the
    // fixture leaves the shipped folders untouched.
    for (const char* shipped : {"prefabs", "sounds"})
        fs::create_directory_symlink(fs::path(RUNNER_SOURCE_ASSETS_DIR) / shipped, root / shipped);
    // The temporary stream closes at the end of this statement, so the scene is fully written
    // before the world opens it. Empty overrides still give valid JSON, an empty Gate_Trap object
    // that keeps the prefab's values.
    std::ofstream(root / "scenes" / "Gate.json")
        << R"({"objects": [{"prefab": "prefabs/Gate_Trap.json", "name": "Gate", "position": [0, 0, )"
        << Gate_Z << R"(], "overrides": {"Slider": {"Gate_Trap": {)" << overrides << "}}}}]}";
    return root;
}

// A runner with a touch zone, a straight track twice as long as the way to the gate, and 20 balls
// to pay with. gate stays null if the scene fails to load, so the tests assert loaded.Ok before
// they use it.
struct Gate_Run {
    explicit Gate_Run(const std::string& overrides = "")
        : assets(Fixture_Assets(overrides)), run(assets.string()) {
        engine::World& w = run.world;
        w.Begin_Batch();
        engine::Object& zone = w.Create_Object("Collector", &run.character->Game_Object());
        zone.Transform().Set_Local_Position(vec3(0, 0.9f, 0.2f));  // as the player prefab has it
        auto& body = zone.Add_Component<engine::Rigid_Body>();
        // Kinematic and without gravity, the zone stays with the character instead of falling or
        // being pushed, while still giving trigger contacts.
        body.Is_Kinematic = true;
        body.Use_Gravity = false;
        auto& volume = zone.Add_Component<engine::Sphere_Collider>();
        volume.Is_Trigger = true;
        volume.Radius = 0.6f;
        volume.Layer = "Player";
        zone.Add_Component<Item_Collector>();
        w.End_Batch();
        loaded = w.Load_Scene_Now("Gate");
        if (engine::Object* gate_root = w.Find_Root(loaded.Handle, "Gate"))
            gate = gate_root->Get_Component_In_Children<Gate_Trap>();
        run.Straight_Track(2 * Gate_Z);
        run.tiling->Scale = vec3(1);  // the road the traps are sized to
        // At 10 units a second the gate at z = 30 is reached 3 s after the start, the time the
        // sliding cases below are worked out for.
        run.player->Walk_Speed = 10.0f;
        run.game->Earn_BlueBall(20);
    }
    // Runs past the gate from the runner's sideways place `side`.
    void Run_Past(float side) {
        run.character->Transform().Set_Local_Position(vec3(side, 0, 0));
        run.Play();
        // Stops 3 units past the gate, about 200 frames at 10 units a second. The cap of 600 keeps
        // a runner that never gets there from looping for ever, and the tests check z afterwards
        // to catch that.
        for (int i = 0; i < 600 && run.player->Transform().Position().z < Gate_Z + 3; ++i)
            run.Step(1, 1.0f / 60);
    }

    ~Gate_Run() { std::filesystem::remove_all(assets); }

    // Must stay declared before run, which is constructed from this path.
    std::filesystem::path assets;
    test::Run_World run;
    engine::Scene_Result loaded;
    Gate_Trap* gate = nullptr;
};

}  // namespace

TEST(Gate_Trap, The_Opening_Swings_Travel_Either_Way_At_Slide_Speed_From_Its_Phase) {
    Gate_Trap gate;
    gate.Travel = 1.5f;
    gate.Slide_Speed = 2.0f;
    struct Case {
        float phase;
        float at_start;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 1.5f}, Case{0.5f, 0.0f}, Case{0.75f, -1.5f}}) {
        gate.Phase = c.phase;
        SCOPED_TRACE(c.phase);
        // A sine fits these values: with a Travel of 1.5 and a top speed of 2.0, one cycle takes 2
        // pi times 1.5 over 2, about 4.71 s, and a phase of 0.25 starts it at +1.5.
        EXPECT_NEAR(gate.Opening_At(0.0), c.at_start, 1e-4f);
        const double period = gate.Period();
        float lowest = 1e9f, highest = -1e9f, fastest = 0.0f;
        for (int k = 0; k < 400; ++k) {
            // The offset of 0.37 keeps the samples off the cycle's round marks. The 400 samples
            // lie so close that the nearest to a peak misses it by under 0.0001, well inside the
            // 0.001 allowed below.
            const double t = 0.37 + period * k / 400.0;
            EXPECT_NEAR(gate.Opening_At(t + period), gate.Opening_At(t), 1e-4f)
                << "one cycle later, the same";
            EXPECT_NEAR(gate.Opening_At(t + 1000 * period), gate.Opening_At(t), 1e-3f)
                << "long into a run too";
            lowest = std::min(lowest, gate.Opening_At(t));
            highest = std::max(highest, gate.Opening_At(t));
            fastest = std::max(fastest, std::abs(gate.Opening_At(t + 1e-3) - gate.Opening_At(t)) / 1e-3f);
        }
        EXPECT_NEAR(lowest, -1.5f, 1e-3f);
        EXPECT_NEAR(highest, 1.5f, 1e-3f);
        EXPECT_NEAR(fastest, 2.0f, 0.01f) << "top speed, in road units a second";
    }
    gate.Travel = 0.0f;
    EXPECT_EQ(gate.Period(), 0.0);
    // Compared exactly: a division by the zero period would give NaN, which equals nothing, and
    // fail here.
    EXPECT_EQ(gate.Opening_At(3.0), 0.0f) << "a gate that does not travel stands open at its centre";
}

TEST(Gate_Trap, The_Loaded_Gate_Slides_Its_Halves_The_Same_Way_In_Every_Run) {
    std::vector<float> first, second;
    for (std::vector<float>* trace : {&first, &second}) {
        Gate_Run g(R"("Gap_Width": 2.0, "Phase": 0.25)");
        ASSERT_TRUE(g.loaded.Ok) << g.loaded.Error;
        ASSERT_NE(g.gate, nullptr);
        engine::Transform& left = g.gate->Left_Panel->Transform();
        engine::Transform& right = g.gate->Right_Panel->Transform();
        EXPECT_NEAR(g.gate->Transform().Position().x, 1.5f, 1e-4f) << "shown at its phase before the run";
        g.run.Play();
        const int frames = static_cast<int>(std::lround(g.gate->Period() * 60));
        // The loop includes both ends, so the first and last samples are one period apart to
        // within half a frame. At Phase 0.25 the opening is turning round there and barely moves,
        // which keeps that error under 0.01.
        for (int i = 0; i <= frames; ++i) {
            const float centre = g.gate->Transform().Position().x;
            trace->push_back(centre);
            EXPECT_NEAR(right.Position().x - left.Position().x, 2.0f, 1e-4f) << "the opening keeps its width";
            // A panel's position marks its edge at the opening: with a centre of 1.5 and a gap of
            // 2.0, left is at 0.5 and right at 2.5.
            EXPECT_NEAR(left.Position().x, centre - 1.0f, 1e-4f);
            g.run.Step(1, 1.0f / 60);
        }
    }
    EXPECT_EQ(first, second);
    EXPECT_NEAR(first.front(), first.back(), 0.01f) << "back where it began after one period";
    EXPECT_NEAR(*std::min_element(first.begin(), first.end()), -1.5f, 0.01f);
}

TEST(Gate_Trap, A_Runner_In_The_Opening_Passes_And_One_Beside_It_Pays_Once) {
    struct Case {
        const char* overrides;
        float side;
        int hits;
    };
    // A still gate, then a sliding one (a 5 s cycle) whose opening has come to rest at -Travel
    // when the runner arrives, 3 s (0.6 of a cycle) after the start from Phase 0.15.
    const Case cases[] = {
        {R"("Travel": 0)", 0.0f, 0},
        {R"("Travel": 0)", 1.8f, 1},
        {R"("Travel": 0)", -2.9f, 1},
        {R"("Travel": 1.5, "Slide_Speed": 1.884956, "Phase": 0.15)", 0.0f, 1},
        {R"("Travel": 1.5, "Slide_Speed": 1.884956, "Phase": 0.15)", -1.5f, 0},
    };
    // The speed 1.884956 is 2 pi times 1.5 over 5, which gives the 5 s cycle. Phase 0.15 plus 0.6
    // is 0.75, the turn at -1.5, where the opening is slowest and a small error in arrival time
    // hardly matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.overrides) + " at " + std::to_string(c.side));
        Gate_Run g(c.overrides);
        ASSERT_TRUE(g.loaded.Ok) << g.loaded.Error;
        g.Run_Past(c.side);
        EXPECT_GT(g.run.player->Transform().Position().z, Gate_Z + 2) << "ran past the gate";
        EXPECT_EQ(g.run.character->Obstacle_Hit_Count, c.hits);
        EXPECT_EQ(g.run.game->Current_Level_BlueBall, 20 - 7 * c.hits) << "the prefab's cost per touch";
        EXPECT_EQ(g.run.Played("Obstacle_Hit"), c.hits);
    }
}

TEST(Gate_Trap, Its_Data_Rules_Catch_An_Opening_Off_The_Road_Or_Too_Narrow) {
    struct Case {
        const char* overrides;
        const char* field;  // the one problem, or none
    };
    const Case cases[] = {
        {"", nullptr},
        {R"("Gap_Width": 2.0, "Travel": 2.0)", nullptr},
        {R"("Gap_Width": 1.8)", "Gap_Width"},
        {R"("Travel": 2.0)", "Travel"},
        {R"("Travel": -1)", "Travel"},
        {R"("Slide_Speed": 0)", "Slide_Speed"},
        {R"("Phase": 1)", "Phase"},
        {R"("Gap_Width": 2.0, "Travel": 2.5, "Half_Road": 4)", "Left_Panel"},
    };
    // The same Travel of 2.0 passes with a gap of 2.0 and is refused with the prefab's own gap, so
    // the rules weigh the two together.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        Gate_Run g(c.overrides);
        ASSERT_TRUE(g.loaded.Ok) << g.loaded.Error;
        engine::Data_Check check;
        engine::Check_Scene_Data(g.run.world, g.loaded.Handle, check);
        if (!c.field) {
            // front() is not called on the empty list: the streamed message is evaluated only when
            // the check fails.
            EXPECT_TRUE(check.Ok()) << check.Problems().front().Text();
            continue;
        }
        ASSERT_FALSE(check.Problems().empty());
        EXPECT_EQ(check.Problems().front().Field, c.field) << check.Problems().front().Text();
        EXPECT_EQ(check.Problems().front().Object_Path, "Gate/Slider");
    }
}

TEST(Gate_Trap, The_Bot_Steers_Through_The_Sliding_Opening_At_Every_Phase) {
    for (float phase : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}) {
        SCOPED_TRACE(phase);
        Gate_Run g(R"("Phase": )" + std::to_string(phase));
        ASSERT_TRUE(g.loaded.Ok) << g.loaded.Error;
        // The bot looks at the traps of the runner's scene.
        engine::Object& gate = *g.run.world.Find_Root(g.loaded.Handle, "Gate");
        gate.Transform().Set_Parent(&g.run.level->Game_Object().Transform());
        // The touch surface is stretched over the UI and has zero alpha, so it is there for input
        // without being seen.
        engine::Object& surface = g.run.world.Create_Object("Screen_Touch", &g.run.ui->Game_Object());
        surface.Add_Component<engine::Rect_Transform>().Set_Stretch();
        surface.Add_Component<engine::UI_Image>().Color = {0, 0, 0, 0};
        surface.Add_Component<Screen_Touch>();
        g.run.world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
        g.Run_Past(0.0f);
        EXPECT_GT(g.run.player->Transform().Position().z, Gate_Z + 2);
        EXPECT_EQ(g.run.character->Obstacle_Hit_Count, 0);
    }
}
