// The state hash a replay is checked by sees each part of the state it names: a change in any
// of them (one ulp of a value hashed as it stands) changes it, and the value put back gives the
// same hash again.
#include "game/core/state_hash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

// The smallest step up a float can take: 1.0 becomes about 1.00000012.
float Next(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

// The deepest last object of a tree: a bone at the end of a limb.
engine::Transform& Deepest(engine::Transform& t) {
    // Follows the last child at each level, so it ends on a leaf of that one branch, which need
    // not be the deepest in the tree. An object without children is returned itself, which is why
    // the test first asserts that the enemy has some.
    return t.Child_Count() == 0 ? t : Deepest(*t.Child(t.Child_Count() - 1));
}

}  // namespace

TEST(State_Hash, EveryPartOfThePlayedLevelCounts) {
    Quorv::Clear();
    test::Quiet_Log quiet;
    // The process id keeps runs at the same time out of each other's folder, and removing it first
    // clears what an earlier run with the same id left behind.
    const fs::path data = fs::temp_directory_path() / ("state_hash_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::World_Options o = test::Test_Options(RUNNER_SOURCE_ASSETS);
    o.Data_Dir = data;
    test::Headless_World world(o);
    ASSERT_TRUE(world.Load_Scene_Now("Main").Ok);
    // Waits for the flow to reach a played level by itself, for at most 600 frames or 10 s of game
    // time. Running out of frames is caught by the assertions that follow.
    for (int frame = 0; frame < 600 && !(Quorv::Game_Control->Playing && Quorv::Player_Control); ++frame)
        world.Step(1.0f / 60.0f);
    Game_Control& game = *Quorv::Game_Control;
    Player_Control* player = Quorv::Player_Control;
    ASSERT_TRUE(game.Playing && player && player->Character_Control);
    ASSERT_TRUE(Quorv::Level_Control && Quorv::Level_Control->Level_Elements &&
                Quorv::Level_Control->Level_Elements->Final_Enemy);
    Enemy& enemy = *Quorv::Level_Control->Level_Elements->Final_Enemy;
    ASSERT_GT(enemy.Transform().Child_Count(), 0);

    // The world is not stepped from here until the last comparison, so a different hash can only
    // come from the change under test.
    const std::uint64_t before = Game_State_Hash();
    EXPECT_EQ(Game_State_Hash(), before) << "reading the state changes nothing";
    EXPECT_EQ(Hash_Text(before).size(), 16u);

    engine::Transform& character = player->Character_Control->Transform();
    engine::Transform& bone = Deepest(enemy.Transform());
    struct Change {
        const char* What;
        std::function<void()> Make, Undo;
    };
    // The original values are kept and written back as they were. Undoing by subtracting could
    // leave a float a bit off, and the hash would then differ.
    int coins = game.Coins;
    float distance = player->Current_Position;
    const engine::vec3 at = character.Local_Position();
    const engine::vec3 bone_at = bone.Local_Position();
    const engine::quat bone_turn = bone.Local_Rotation();
    // Only the distance moves by a single ulp. The transform cases use larger steps: 0.5 for the
    // character, about 0.001 for the bone's position and 0.01 for its rotation. The lambdas
    // capture locals by reference, so the table must not outlive this scope.
    const Change changes[] = {
        {"coins", [&] { game.Coins = coins + 1; }, [&] { game.Coins = coins; }},
        {"distance", [&] { player->Current_Position = Next(distance); },
         [&] { player->Current_Position = distance; }},
        {"character",
         [&] {
             character.Set_Local_Position({at.x + 0.5f, at.y, at.z});
         },
         [&] { character.Set_Local_Position(at); }},
        {"bone position",
         [&] {
             bone.Set_Local_Position({bone_at.x, Next(bone_at.y) + 1e-3f, bone_at.z});
         },
         [&] { bone.Set_Local_Position(bone_at); }},
        {"bone rotation",
         [&] {
             // The constructor takes w first. Raising x alone would leave the quaternion longer
             // than one, so it is normalized to remain a pure rotation.
             bone.Set_Local_Rotation(
                 glm::normalize(engine::quat(bone_turn.w, bone_turn.x + 0.01f, bone_turn.y, bone_turn.z)));
         },
         [&] { bone.Set_Local_Rotation(bone_turn); }},
    };
    for (const Change& c : changes) {
        c.Make();
        EXPECT_NE(Game_State_Hash(), before) << c.What;
        c.Undo();
        EXPECT_EQ(Game_State_Hash(), before) << c.What << " put back";
    }
    // Shutdown comes before the removal, so anything it still writes to the data folder is deleted
    // too.
    world.Shutdown();
    fs::remove_all(data);
}
