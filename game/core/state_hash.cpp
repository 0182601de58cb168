/*
 * Reduces the registry's current state to one number and logs it. Game_State_Hash visits the parts
 * in a fixed order, and the Add overloads all end in Add_Bytes, so the order of the values shapes
 * the result as much as the values do. Adding, dropping or moving a value therefore makes hashes
 * logged earlier impossible to compare with new ones.
 */
#include "game/core/state_hash.h"

#include <cstdio>
#include <cstring>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"

ENGINE_REGISTER_COMPONENT(State_Hash_Report);

// The xor comes before the multiplication, as FNV-1a requires; the other order gives different
// hashes. Unsigned overflow wraps modulo 2^64, which the method relies on. Bytes are taken in
// memory order, so the machine's byte order matters, and a size of zero changes nothing.
void State_Hasher::Add_Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        value_ ^= p[i];
        value_ *= 1099511628211ull;
    }
}

void State_Hasher::Add(float v) {
    // -0 and +0 are the same place.
    std::uint32_t bits = 0;
    // Both zeros fail this test and leave bits at 0, whereas a copied -0 would give 0x80000000. A
    // NaN passes it and is hashed by its bits, and 1.0f gives 0x3f800000.
    if (v != 0.0f) std::memcpy(&bits, &v, sizeof bits);
    Add_Bytes(&bits, sizeof bits);
}

void State_Hasher::Add(engine::vec3 v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void State_Hasher::Add(engine::quat q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
}

void State_Hasher::Add(std::string_view s) {
    // The length goes first so that neighbouring strings cannot run together: "ab" then "c" hashes
    // differently from "a" then "bc".
    Add(static_cast<std::int64_t>(s.size()));
    Add_Bytes(s.data(), s.size());
}

namespace {

// Every bone: the enemy's whole tree, an object before its children.
void Add_Tree(State_Hasher& h, const engine::Transform& t) {
    h.Add(t.Position());
    h.Add(t.Rotation());
    // Siblings are hashed in the order Children gives them, so reordering them can change the hash
    // though no pose has moved.
    for (const engine::Transform* child : t.Children()) Add_Tree(h, *child);
}

}  // namespace

// With an empty registry nothing is added, and the result is the hasher's starting value.
std::uint64_t Game_State_Hash() {
    State_Hasher h;
    // A marker before each part, so that a missing part cannot pass for another's values.
    if (const Game_Control* game = Quorv::Game_Control) {
        h.Add("game");
        for (const int v :
             {game->Coins, game->RedBall, game->BlueBall, game->Current_Level_Coins,
              game->Current_Level_RedBall, game->Current_Level_BlueBall, game->Current_Level_Index})
            h.Add(static_cast<std::int64_t>(v));
        h.Add(static_cast<std::int64_t>(game->Playing));
        h.Add(game->Current_Scene_Name);
    }
    if (const Player_Control* player = Quorv::Player_Control) {
        h.Add("runner");
        h.Add(player->Current_Position);
        h.Add(player->Current_Level_Position);
        h.Add(player->Transform().Position());
        if (const Evolve_Progress* evolve = player->Evolve_Progress)
            h.Add(static_cast<std::int64_t>(evolve->evolve_Level));
        if (const Character_Control* character = player->Character_Control) {
            h.Add("character");
            h.Add(static_cast<std::int64_t>(character->Obstacle_Hit_Count));
            h.Add(character->Transform().Position());
            h.Add(character->Transform().Rotation());
        }
    }
    const Level_Control* level = Quorv::Level_Control;
    // The enemy is looked up only when the level and its elements are both there; otherwise the
    // pointer is null and the whole part is left out, its marker included.
    if (const Enemy* enemy = level && level->Level_Elements ? level->Level_Elements->Final_Enemy : nullptr) {
        h.Add("enemy");
        h.Add(static_cast<std::int64_t>(enemy->Get_Triggered_Multipler_Number()));
        Add_Tree(h, enemy->Transform());
        // The bodies' own poses: an interpolated body's object is drawn between two steps.
        for (const engine::Rigid_Body* body : enemy->Child_RigidBodies) {
            if (!body) continue;
            h.Add(body->Position());
            h.Add(body->Rotation());
        }
    }
    return h.Value();
}

std::string Hash_Text(std::uint64_t hash) {
    // Sixteen digits and the closing null. Short values are padded with zeros, so 0x2a becomes
    // 000000000000002a.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

void State_Hash_Report::Start() {
    if (Game_Control* game = Quorv::Game_Control) {
        game->Add_Level_Complete_Listener(engine::Bind<&State_Hash_Report::On_Level_End>(this));
        game->Add_Level_Fail_Listener(engine::Bind<&State_Hash_Report::On_Level_End>(this));
    }
}

// The same bindings as in Start are built again to name the listeners to remove; one left behind
// would call into a destroyed component.
void State_Hash_Report::On_Destroy() {
    if (Game_Control* game = Quorv::Game_Control) {
        game->Remove_Level_Complete_Listener(engine::Bind<&State_Hash_Report::On_Level_End>(this));
        game->Remove_Level_Fail_Listener(engine::Bind<&State_Hash_Report::On_Level_End>(this));
    }
}

// After a win the index is still that of the level just played, since Achievement_Unlock_Section
// advances it later.
void State_Hash_Report::On_Level_End() {
    const Game_Control* game = Quorv::Game_Control;
    if (!game) return;
    engine::Log::Info("state: level " + std::to_string(game->Current_Level_Index) + " | " +
                      game->Current_Scene_Name + " | hash " + Hash_Text(Game_State_Hash()));
}

// Unlike On_Level_End this logs even without a Game_Control, with an empty scene name.
void State_Hash_Report::Print_End() const {
    const Game_Control* game = Quorv::Game_Control;
    engine::Log::Info("state: end | frame " + std::to_string(World().Time().Frame_Count) + " | " +
                      (game ? game->Current_Scene_Name : std::string()) + " | hash " +
                      Hash_Text(Game_State_Hash()));
}
