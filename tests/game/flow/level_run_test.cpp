// The real main scene and the first level, headless, played by the bot from start-up through
// the final fight: every step of the road of a level that the flow owns, seen from outside.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/track/spline_path.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/player_control.h"
#include "game/input/bot_player.h"
#include "game/input/input_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Tap_Probe : engine::Component {
    int downs = 0;
    void Down(engine::vec2) { ++downs; }
};

// What one collectable was worth, copied while it exists. The shared life token outlasts the
// collectable, so its fate can be read later without touching a pointer to an object that may be
// gone.
struct Placed_Item {
    e_Item_Type Type;
    int Amount;
    std::shared_ptr<engine::Life> Life;
};

}  // namespace

TEST(Level_Run, TheBotPlaysTheFirstLevelFromStartUpThroughTheFinalFight) {
    // The skip comes before any shared state or directory is set up, so there is nothing to undo.
    if (!fs::exists(fs::path(RUNNER_SOURCE_ASSETS) / "scenes" / "Level_1.json"))
        GTEST_SKIP() << "no first level in assets/scenes yet";
    Quorv::Clear();
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    // The process id keeps test processes running side by side out of each other's data. Removing
    // the directory first means the run begins with no saved progress, which the wallet check
    // further down relies on.
    const fs::path data = fs::temp_directory_path() / ("level_run_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data;
    test::Headless_World world(o);
    const engine::Scene_Result main = world.Load_Scene_Now("Main");
    ASSERT_TRUE(main.Ok) << main.Error;
    Bot_Player& bot = world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
    Game_Control& gc = *Quorv::Game_Control;

    bool home_seen = false;
    // -1 stands for not seen yet; the loop below runs on while the fight's frame is still
    // negative.
    long long end_of_track_frame = -1, final_fight_frame = -1;
    std::vector<Placed_Item> items;
    float widest_step_aside = 0.0f;
    // At 60 frames a second the limit is about 333 seconds. The loop also ends with the frame in
    // which the fight begins, so the checks after it see the game at that moment.
    for (long long frame = 0; frame < 20000 && final_fight_frame < 0; ++frame) {
        world.Step(1.0f / 60.0f);
        // Noted before the check for play below, because the home screen comes before the level
        // and those frames are skipped.
        home_seen = home_seen || Quorv::UI_Control->Home_Screen->Game_Object().Active_Self();
        const Player_Control* player = Quorv::Player_Control;
        if (!player || !gc.Playing) continue;
        // An empty list means the items have not been recorded yet. Once filled it is left alone,
        // so items collected later stay in it.
        if (items.empty()) {
            // The level's items as it starts; those that go later were collected.
            std::vector<Collectable*> placed;
            for (const engine::Object* root : world.Root_Objects(gc.Current_Level_Scene))
                root->Get_Components_In_Children<Collectable>(placed);
            for (const Collectable* c : placed)
                items.push_back({c->Item_Type(), c->CarryingBall_Amount, c->Life_Token()});
        }
        // The sideways offset counts the same to the left and to the right, and only the widest
        // one is kept.
        if (player->Character_Control)
            widest_step_aside = std::max(widest_step_aside,
                                         std::abs(player->Character_Control->Transform().Local_Position().x));
        // Only the first such frame is kept, since the condition can hold on later frames too. It
        // is tested in the same pass as the fight's start, so both numbers refer to the same step
        // and can be compared for equality.
        if (end_of_track_frame < 0 && player->spline && player->Current_Position >= player->spline->Length())
            end_of_track_frame = frame;
        if (Quorv::Level_Control->Current_Section == e_Level_Section::Final_Fight_Section)
            final_fight_frame = frame;
    }

    EXPECT_TRUE(home_seen) << "loader, then home";
    ASSERT_GE(final_fight_frame, 0) << "the final fight was never reached";
    EXPECT_EQ(final_fight_frame, end_of_track_frame) << "the fight begins in the frame the track ends";
    EXPECT_EQ(world.Scene_Name(gc.Current_Level_Scene), "Level_1");
    ASSERT_NE(Quorv::Level_Control, nullptr);
    EXPECT_EQ(Quorv::Level_Control->Game_Object().Name(), "Level_Control");
    EXPECT_EQ(log.Count("Cannot link to level scene!"), 0);

    EXPECT_GT(widest_step_aside, 0.5f) << "the bot's drags steered the character";
    // In the fight the finger taps at its rate, through the same input path.
    auto& taps = world.Create_Object("Tap_Probe").Add_Component<Tap_Probe>();
    // Added only now, so the touches that steered the runner along the track are not counted as
    // taps.
    Quorv::Input_Control->Add_Pointer_Down_Listener(engine::Bind<&Tap_Probe::Down>(&taps));
    // Sixty frames make one second, in which about three taps are due; the bounds of 2 and 4 allow
    // for where that second begins between two taps.
    test::Step_Frames(world, 60);
    ASSERT_TRUE(gc.Playing) << "the fight lasts past a second";
    EXPECT_GE(taps.downs, 2) << "3 taps a second";
    EXPECT_LE(taps.downs, 4) << "3 taps a second";

    const Player_Control& player = *Quorv::Player_Control;
    ASSERT_NE(player.Character_Control, nullptr);
    ASSERT_NE(player.Evolve_Progress, nullptr);
    EXPECT_GE(player.Evolve_Progress->evolve_Level, 1) << "evolved at least once";
    EXPECT_GE(player.Character_Control->Obstacle_Hit_Count, 1) << "met a trap";
    // BlueBall holds all that was gained, while the level's own count also drops with losses, so a
    // gap between the two shows that balls were lost.
    EXPECT_LT(gc.Current_Level_BlueBall, gc.BlueBall) << "and lost balls to it";

    int coins = 0, red = 0, blue = 0, blue_items = 0;
    for (const Placed_Item& item : items) {
        // A token still alive belongs to an item left on the road, which must not enter the sums.
        if (item.Life->Alive) continue;
        if (item.Type == e_Item_Type::Coin) coins += item.Amount;
        if (item.Type == e_Item_Type::Red_Ball) red += item.Amount;
        // The comma keeps both updates under the one condition: the amount is summed and the items
        // are counted apart from it.
        if (item.Type == e_Item_Type::Blue_Ball) blue += item.Amount, ++blue_items;
    }
    EXPECT_GT(coins, 0);
    EXPECT_GT(blue_items, 0);
    EXPECT_EQ(gc.Current_Level_Coins, coins) << "the counters hold what was collected";
    // The wallet equals the level's coins only because the run began without a save and the finale
    // has not paid out yet.
    EXPECT_EQ(gc.Coins, coins);
    EXPECT_EQ(gc.RedBall, red);
    // Blue balls count by the stage they were taken at: at least once, at most by the top stage.
    EXPECT_GE(gc.BlueBall, blue);
    // With three stages, for example, 10 collected blue balls may count as anything from 10 to 30.
    EXPECT_LE(gc.BlueBall, blue * static_cast<int>(player.Evolve_Progress->Evolve_Properties.size()));

    // The row waits for the level's end and holds what the level counted.
    EXPECT_TRUE(bot.Rows().empty()) << "no row while the level is played";
    // Up to 100 seconds for the fight and its finale; the loop below then gives the bot up to 10
    // more to hand in its row.
    for (int i = 0; i < 6000 && gc.Playing; ++i) world.Step(1.0f / 60.0f);
    ASSERT_FALSE(gc.Playing) << "the finale never ended the level";
    // A won level's row comes once the bot has been through the unlock step.
    for (int i = 0; i < 600 && bot.Rows().empty(); ++i) world.Step(1.0f / 60.0f);
    ASSERT_EQ(bot.Rows().size(), 1u);
    const Bot_Row& row = bot.Rows()[0];
    EXPECT_EQ(row.Scene, "Level_1");
    // Compared with the sum over the items and not with the wallet, which a won duel's payout may
    // have raised by now.
    EXPECT_EQ(row.Coins, coins);
    EXPECT_EQ(row.Red_Balls, red);
    EXPECT_EQ(row.Blue_Balls_Gained, gc.BlueBall);
    EXPECT_EQ(row.Traps_Hit, player.Character_Control->Obstacle_Hit_Count);
    EXPECT_EQ(row.Evolution_Stage, player.Evolve_Progress->evolve_Level);

    // Read while the world is still running, so the events must have reached the file without
    // waiting for the shutdown.
    std::ifstream in(data / "analytics.ndjson");
    // The empty braces make a default iterator, which marks the end of the stream, so the whole
    // file is read.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"Level000_Level_1\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"start\""), std::string::npos) << text;
    // The world object itself lives until the end of the test, after these lines, so it is shut
    // down by hand before its data directory is removed.
    world.Shutdown();
    Quorv::Clear();
    fs::remove_all(data);
}
