// The bigger enemies for later levels, each in the first level's arena in place of today's:
// grown and still a posed ragdoll, knocked away by a won duel's push it comes to rest on the
// arena between its walls, within a zone of where today's enemy lands for the same balls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/data_check.h"
#include "engine/core/object.h"
#include "engine/core/scene_check.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "tests/assets/tier_assets.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

constexpr float Half_Arena = 7.0f;  // the walls stand this far either side of the arena's centre line

struct Landing {
    bool Completed = false;
    int Multiplier = 0;
    float Distance = 0.0f;  // along z, of the main body
    vec3 Rest{0.0f};        // of every body, the one farthest out sideways; y the lowest
    float Head_Height = 0.0f;
    std::string Fault;
};

// The first level from `assets`, played to the duel with `balls` carried and its enemy knocked
// away as a won duel knocks it, at the normal step.
void Play_Knock(const std::filesystem::path& assets, int balls, Landing& l) {
    test::Headless_World world(test::Test_Options(assets.string()));
    if (!world.Load_Scene_Now("Main").Ok) {
        l.Fault = "no main scene";
        return;
    }
    Game_Control& game = *Quorv::Game_Control;
    for (int frame = 0; frame < 3000 && !game.Playing; ++frame) world.Step(1.0f / 60);
    Level_Control* level = Quorv::Level_Control;
    if (!game.Playing || !level) {
        l.Fault = "the level did not start";
        return;
    }
    engine::Data_Check check;
    engine::Check_Scene_Data(world, game.Current_Level_Scene, check);
    if (!check.Ok()) {
        l.Fault = check.Problems().front().Text();
        return;
    }
    Enemy& enemy = *level->Level_Elements->Final_Enemy;
    std::vector<engine::Rigid_Body*> bodies;
    enemy.Game_Object().Get_Components_In_Children(bodies);
    const vec3 centre = enemy.Transform().Position();
    for (const engine::Rigid_Body* b : bodies)
        if (b->Game_Object().Name() == "Head") l.Head_Height = b->Position().y - centre.y;
    const engine::Object* arena = world.Find_Root(game.Current_Level_Scene, "Arena");
    if (!arena) {
        l.Fault = "no arena";
        return;
    }
    const float floor = arena->Transform().Position().y + 0.5f * arena->Transform().Lossy_Scale().y;

    game.Current_Level_BlueBall = balls;
    level->Player_Control->Current_Position = 1e6f;
    world.Step(1.0f / 60);
    level->Set_Section(e_Level_Section::Multipler_Section);
    enemy.Defeat_Enemy(true);
    const float start_z = enemy.Main_Rigidbody->Position().z;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Step(1.0f / 60);
        if (level->Current_Section == e_Level_Section::Level_Finish_Section) {
            l.Completed = true;
            break;
        }
    }
    l.Multiplier = enemy.Get_Triggered_Multipler_Number();
    l.Distance = enemy.Main_Rigidbody->Position().z - start_z;
    l.Rest = vec3(0.0f, 1e9f, 0.0f);
    for (const engine::Rigid_Body* b : bodies) {
        const vec3 p = b->Position() - centre;
        if (std::abs(p.x) > std::abs(l.Rest.x)) l.Rest.x = p.x;
        l.Rest.y = std::min(l.Rest.y, p.y + centre.y - floor);
    }
    world.Shutdown();
}

// The same with `prefab` in place of the first level's enemy.
Landing Knock(const std::string& prefab, int balls) {
    Quorv::Clear();
    test::Quiet_Log quiet;
    Landing l;
    const std::filesystem::path assets = test::Assets_With_First_Enemy(prefab);
    Play_Knock(assets, balls, l);
    Quorv::Clear();
    std::filesystem::remove_all(assets);
    return l;
}

}  // namespace

TEST(Enemy_Tiers, Each_Tier_Is_Bigger_And_Lands_At_Rest_Within_A_Zone_Of_Todays_Enemy) {
    struct Tier {
        const char* prefab;
        float scale;
    };
    const Tier tiers[] = {
        {"prefabs/Enemy_2.json", 1.15f}, {"prefabs/Enemy_3.json", 1.3f}, {"prefabs/Enemy_4.json", 1.5f}};
    for (int balls : {150, 300, 500}) {
        const Landing today = Knock("prefabs/Enemy.json", balls);
        ASSERT_TRUE(today.Completed) << today.Fault;
        std::printf("Enemy: %d balls -> x%d, %.1f m\n", balls, today.Multiplier, today.Distance);
        for (const Tier& t : tiers) {
            SCOPED_TRACE(std::string(t.prefab) + ", " + std::to_string(balls) + " balls");
            const Landing l = Knock(t.prefab, balls);
            std::printf("%s: %d balls -> x%d, %.1f m, widest %.2f, lowest %.2f\n", t.prefab, balls,
                        l.Multiplier, l.Distance, l.Rest.x, l.Rest.y);
            EXPECT_TRUE(l.Fault.empty()) << l.Fault;
            EXPECT_TRUE(l.Completed) << "came to rest and ended the level";
            EXPECT_NEAR(l.Head_Height, today.Head_Height * t.scale, 0.02f) << "grown as a whole";
            EXPECT_LT(std::abs(l.Rest.x), Half_Arena) << "between the walls";
            EXPECT_GT(l.Rest.y, -0.15f) << "on the arena, not through it";
            EXPECT_LE(std::abs(l.Multiplier - today.Multiplier), 1)
                << "today's lands at x" << today.Multiplier;
        }
    }
}
