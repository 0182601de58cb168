// How long the shipped levels' duels last with the QA bot tapping at a steady rate: the real
// main scene, headless, the levels in turn from the first, each duel timed in game time from
// the fight's first frame to the frame it is decided.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/input/bot_player.h"
#include "tests/shipped_levels.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Duel {
    std::string Scene;
    double Seconds = 0.0;
    bool Won = false;
};

// The duels of `levels` levels from the save's `first` level, tapped at `taps` a second.
std::vector<Duel> Duels(int first, int levels, float taps) {
    Quorv::Clear();
    test::Quiet_Log quiet;
    const fs::path data = fs::temp_directory_path() /
                          ("duel_length_" + std::to_string(::getpid()) + "_" + std::to_string(first));
    fs::remove_all(data);
    fs::create_directories(data);
    std::ofstream(data / "prefs.json")
        << nlohmann::json{{"Current_Level_Index", first}, {"Save_Data_Version", 1}};
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data;
    std::vector<Duel> duels;
    {
        test::Headless_World world(o);
        EXPECT_TRUE(world.Load_Scene_Now("Main").Ok);
        Bot_Player& bot = world.Create_Object("Bot_Player").Add_Component<Bot_Player>();
        bot.Taps_Per_Second = taps;
        bool fighting = false;
        int decided = 0;
        for (long long frame = 0; frame < 200000 && decided < levels; ++frame) {
            world.Step(1.0f / 60.0f);
            const Level_Control* level = Quorv::Level_Control;
            const bool now = level && level->Current_Section == e_Level_Section::Final_Fight_Section;
            if (now && !fighting) duels.push_back({Quorv::Game_Control->Current_Scene_Name});
            if (now) duels.back().Seconds += world.Time().Delta_Time;
            if (fighting && !now) duels.back().Won = Quorv::Game_Control->Playing, ++decided;
            fighting = now;
            if (bot.Duel_Stalled()) break;
        }
        for (const Duel& d : duels)
            std::printf("duel: %s at %.1f taps a second: %s after %.2f s\n", d.Scene.c_str(), taps,
                        d.Won ? "won" : "lost", d.Seconds);
        world.Shutdown();
    }
    Quorv::Clear();
    fs::remove_all(data);
    return duels;
}

}  // namespace

TEST(Duel_Length, FourTapsASecondWinEachLevelInThreeToEightSeconds) {
    const std::vector<std::string>& levels = test::Shipped_Level_Names();
    const std::vector<Duel> duels = Duels(0, static_cast<int>(levels.size()), 4.0f);
    ASSERT_EQ(duels.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(duels[i].Scene);
        EXPECT_EQ(duels[i].Scene, levels[i]) << "each won, so the next came";
        EXPECT_TRUE(duels[i].Won);
        EXPECT_GE(duels[i].Seconds, 3.0);
        EXPECT_LE(duels[i].Seconds, 8.0);
    }
}
