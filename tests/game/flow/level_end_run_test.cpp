// The real main scene and levels, headless, each played from start-up to its very end: a won
// duel through the flight to the completed screen and on to the next level, a lost duel to the
// failed screen, and a level left to play itself with no finger at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/services/analytics.h"
#include "engine/services/preferences.h"
#include "engine/track/spline_path.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

template <class T>
bool Shown(const T* screen) {
    return screen && screen->Game_Object().Active_In_Hierarchy();
}

// What one level's end looked like, noted frame by frame.
struct Level_End {
    long long Fight_Frame = -1, Decided_Frame = -1, End_Frame = -1;
    int Wallet_At_Fight = 0;       // the wallet as the fight begins
    int Level_Coins_At_Fight = 0;  // coins collected in the level
    float Time_Scale_Decided = 1.0f, Step_Decided = 0.0f;
    float Enemy_Z_Decided = 0.0f, Enemy_Z_End = 0.0f, Enemy_Speed2_End = 0.0f;
    double Game_Time_Decided = 0.0, Game_Time_End = 0.0;
    int Interstitials_At_End = 0;  // shown through the ads gate
    bool Completed = false, Failed = false;
};

class Level_End_Run : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        data = fs::temp_directory_path() / ("level_end_run_" + std::to_string(::getpid()));
        fs::remove_all(data);
        engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
        o.Data_Dir = data;
        world = std::make_unique<test::Headless_World>(o);
        const engine::Scene_Result main = world->Load_Scene_Now("Main");
        ASSERT_TRUE(main.Ok) << main.Error;
        gc = Quorv::Game_Control;
    }
    void TearDown() override {
        if (world) world->Shutdown();
        world.reset();
        Quorv::Clear();
        fs::remove_all(data);
    }

    Bot_Player& Add_Bot(float taps_per_second) {
        Bot_Player& bot = world->Create_Object("Bot_Player").Add_Component<Bot_Player>();
        bot.Taps_Per_Second = taps_per_second;
        return bot;
    }
    const Enemy* Final_Enemy() const {
        const Level_Control* level = Quorv::Level_Control;
        return level && level->Level_Elements ? level->Level_Elements->Final_Enemy : nullptr;
    }

    // Frames from now until a result screen shows, noting the fight and its outcome on the way.
    Level_End Play_To_The_End(long long max_frames = 30000) {
        Level_End end;
        for (long long frame = 0; frame < max_frames; ++frame) {
            world->Step(1.0f / 60.0f);
            const Level_Control* level = Quorv::Level_Control;
            const Enemy* enemy = Final_Enemy();
            if (!level || !enemy || !enemy->Main_Rigidbody) continue;
            if (end.Fight_Frame < 0 && level->Current_Section == e_Level_Section::Final_Fight_Section) {
                end.Fight_Frame = frame;
                end.Wallet_At_Fight = gc->Coins;
                end.Level_Coins_At_Fight = gc->Current_Level_Coins;
            }
            if (end.Decided_Frame < 0 && end.Fight_Frame >= 0 &&
                level->Current_Section != e_Level_Section::Final_Fight_Section) {
                end.Decided_Frame = frame;
                end.Time_Scale_Decided = world->Time().Time_Scale;
                end.Step_Decided = world->Time().Fixed_Delta_Time;
                end.Enemy_Z_Decided = enemy->Main_Rigidbody->Position().z;
                end.Game_Time_Decided = world->Time().Time;
            }
            end.Completed = Shown(Quorv::UI_Control->Level_Completed_Screen);
            end.Failed = Shown(Quorv::UI_Control->Level_Failed_Screen);
            if (end.Completed || end.Failed) {
                end.End_Frame = frame;
                end.Enemy_Z_End = enemy->Main_Rigidbody->Position().z;
                const engine::vec3 v = enemy->Main_Rigidbody->Velocity();
                end.Enemy_Speed2_End = v.x * v.x + v.y * v.y + v.z * v.z;
                end.Game_Time_End = world->Time().Time;
                end.Interstitials_At_End = Interstitials();
                break;
            }
        }
        return end;
    }

    // The gate reports each interstitial it lets through; nothing else sends that event.
    int Interstitials() {
        int n = 0;
        for (const engine::Analytics_Event& e : engine::Analytics::Of(*world).Recorded())
            n += e.Kind == engine::Analytics_Event_Kind::Ad && e.Type == engine::Ad_Type::Interstitial;
        return n;
    }
    // The analytics file as written, one event a line.
    std::vector<json> Events() const {
        std::vector<json> out;
        std::ifstream in(data / "analytics.ndjson");
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    // Where the first event with these fields stands in the file; -1 when none does.
    static long Find(const std::vector<json>& events, const json& fields) {
        for (size_t i = 0; i < events.size(); ++i) {
            bool all = true;
            for (const auto& [key, value] : fields.items())
                all = all && events[i].value(key, json()) == value;
            if (all) return static_cast<long>(i);
        }
        return -1;
    }

    test::Quiet_Log quiet;
    engine::Log_Capture log;
    fs::path data;
    std::unique_ptr<test::Headless_World> world;
    Game_Control* gc = nullptr;
};

json Progression(const char* status, const char* name) {
    return {{"event", "progression"}, {"status", status}, {"progression", name}};
}
const json Interstitial_Shown = {{"event", "ad"}, {"action", "show"}, {"ad_type", "interstitial"}};

}  // namespace

TEST_F(Level_End_Run, AWonDuelPaysTheMultiplierAndTheNextButtonLeadsOnToTheSecondLevel) {
    Bot_Player& bot = Add_Bot(3.0f);
    const Level_End end = Play_To_The_End();
    ASSERT_TRUE(end.Completed) << "no completed screen; failed: " << end.Failed;
    ASSERT_GE(end.Fight_Frame, 0);
    EXPECT_EQ(gc->Current_Scene_Name, "Level_1");
    EXPECT_EQ(log.Count("Enemy Die"), 1);
    EXPECT_EQ(log.Count("Player Die"), 0);

    // The win slows time and the step with it; the push sends the enemy on along +z.
    EXPECT_LT(end.Time_Scale_Decided, 0.1f);
    EXPECT_LT(end.Step_Decided, 0.0025f);
    EXPECT_GT(end.Enemy_Z_End - end.Enemy_Z_Decided, 3.0f) << "the enemy flew";
    // It came to rest on the floor; neither of the safeguards ended the level.
    EXPECT_GT(end.Enemy_Speed2_End, 0.0f);
    EXPECT_LT(end.Enemy_Speed2_End, 1.0f);
    const Enemy& enemy = *Final_Enemy();
    EXPECT_LT(end.Game_Time_End - end.Game_Time_Decided, enemy.Max_Flight_Time);

    // The multiplier of the last new zone, shown and paid on top of the level's coins.
    const int m = enemy.Get_Triggered_Multipler_Number();
    const int coins = end.Level_Coins_At_Fight;
    EXPECT_GE(m, 1) << "the enemy reached no zone";
    ASSERT_GT(coins, 0);
    const Level_Completed_Screen& screen = *Quorv::UI_Control->Level_Completed_Screen;
    EXPECT_TRUE(screen.Multipler_Text->Enabled());
    EXPECT_EQ(screen.Multipler_Text->Text(), "x" + std::to_string(m));
    EXPECT_EQ(gc->Coins, end.Wallet_At_Fight + m * coins);
    EXPECT_EQ(screen.Gained_Text->Text(), std::to_string(coins * (1 + m)) + " Coin earned");

    EXPECT_TRUE(bot.Rows().empty()) << "a won level's row waits for its unlock step";

    // Over half a minute into the run: the gate lets the level end's interstitial through, once,
    // and the completion is reported before it.
    EXPECT_EQ(end.Interstitials_At_End, 1);
    const std::vector<json> events = Events();
    const long complete = Find(events, Progression("complete", "Level000_Level_1"));
    EXPECT_GE(complete, 0) << "no complete event";
    EXPECT_GT(Find(events, Interstitial_Shown), complete);
    EXPECT_EQ(Find(events, Progression("fail", "Level000_Level_1")), -1);

    // The bot presses next: unlock, save, and the second level plays at normal speed.
    for (int i = 0; i < 600 && !(gc->Playing && gc->Current_Scene_Name == "Level_2"); ++i)
        world->Step(1.0f / 60.0f);
    ASSERT_TRUE(gc->Playing);
    ASSERT_EQ(gc->Current_Scene_Name, "Level_2");
    EXPECT_EQ(gc->Current_Level_Index, 1);
    const engine::Preferences& store = engine::Preferences::Of(*world);
    EXPECT_EQ(store.Get_Int("Current_Level_Index", -1), 1);
    EXPECT_EQ(store.Get_Int("Coins", -1), gc->Coins) << "the payout is saved";
    EXPECT_GE(Find(Events(), Progression("start", "Level001_Level_2")), 0);
    // The bot's row came when the unlock step was over, naming what the first level revealed.
    ASSERT_EQ(bot.Rows().size(), 1u);
    const Bot_Row& row = bot.Rows()[0];
    EXPECT_EQ(row.Scene, "Level_1");
    EXPECT_EQ(row.Result, "completed");
    EXPECT_EQ(row.Duel, "won");
    EXPECT_EQ(row.Multiplier, m);
    EXPECT_EQ(row.Coins, coins);
    EXPECT_EQ(row.Coins_Paid, m * coins);
    EXPECT_EQ(row.Unlocked_Item, "Hat_Cap");

    const Player_Control& player = *Quorv::Player_Control;
    test::Step_Frames(*world, 5);  // the runner is placed at its start
    const float from = player.Current_Position;
    test::Step_Frames(*world, 60);
    EXPECT_EQ(world->Time().Time_Scale, 1.0f);
    EXPECT_EQ(world->Time().Fixed_Delta_Time, 0.02f);
    EXPECT_NEAR(player.Current_Position - from, player.Walk_Speed, player.Walk_Speed * 0.02f)
        << "a second of play walks a second's way";
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 0);
}

TEST_F(Level_End_Run, AFingerTooSlowLosesTheDuel) {
    Bot_Player& bot = Add_Bot(0.5f);
    const Level_End end = Play_To_The_End();
    ASSERT_TRUE(end.Failed) << "no failed screen; completed: " << end.Completed;
    EXPECT_EQ(log.Count("Player Die"), 1);
    EXPECT_EQ(gc->Coins, end.Wallet_At_Fight) << "the finale paid nothing";
    ASSERT_EQ(bot.Rows().size(), 1u);
    const Bot_Row& row = bot.Rows()[0];
    EXPECT_EQ(row.Result, "failed");
    EXPECT_EQ(row.Duel, "lost");
    EXPECT_EQ(row.Multiplier, 0);
    EXPECT_EQ(row.Coins_Paid, 0);
    EXPECT_EQ(row.Coins, end.Level_Coins_At_Fight);

    // Next leads home and to the same level again, nothing saved on the way.
    const int saves = log.Count("Game Data Saved!");
    for (int i = 0; i < 600 && !gc->Playing; ++i) world->Step(1.0f / 60.0f);
    ASSERT_TRUE(gc->Playing);
    EXPECT_EQ(gc->Current_Scene_Name, "Level_1");
    EXPECT_EQ(gc->Current_Level_Index, 0);
    EXPECT_EQ(log.Count("Game Data Saved!"), saves);
}

TEST_F(Level_End_Run, WithNoInputTheRunnerWalksToTheFightAndTheEnemyWins) {
    const Level_End end = Play_To_The_End();
    ASSERT_GE(end.Fight_Frame, 0) << "the runner never reached the final fight";
    ASSERT_TRUE(end.Failed) << "no failed screen; completed: " << end.Completed;
    EXPECT_FALSE(end.Completed);
    EXPECT_EQ(log.Count("Player Die"), 1);
    EXPECT_EQ(log.Count("Enemy Die"), 0);
    const Player_Control& player = *Quorv::Player_Control;
    EXPECT_GE(player.Current_Position, player.spline->Length());
    EXPECT_EQ(world->Time().Time_Scale, 1.0f) << "no slow motion for a loss";
    EXPECT_EQ(gc->Coins, end.Wallet_At_Fight) << "the finale paid nothing";
    EXPECT_EQ(gc->Current_Level_Coins, end.Level_Coins_At_Fight);
    EXPECT_NEAR(end.Enemy_Z_End, end.Enemy_Z_Decided, 0.5f) << "the enemy was not pushed";

    EXPECT_EQ(end.Interstitials_At_End, 1) << "a failed level asks for an interstitial too";
    const std::vector<json> events = Events();
    const long fail = Find(events, Progression("fail", "Level000_Level_1"));
    EXPECT_GE(fail, 0) << "no fail event";
    EXPECT_GT(Find(events, Interstitial_Shown), fail);
    EXPECT_EQ(Find(events, Progression("complete", "Level000_Level_1")), -1);
}
