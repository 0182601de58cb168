// The shipped levels' finale, loaded under the main scene: an enemy ragdoll posed by its
// animator, the two beams between it and the runner, a row of labelled zones beyond it, and a
// knocked-away enemy that flies further with more balls, holds together, lands on the arena
// and ends the level, at the normal step and in slow motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/track/spline_path.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/final_multipler.h"
#include "game/gameplay/finishline_controller.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/on_trigger_overlap.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/gameplay/time_manager.h"
#include "tests/shipped_levels.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

constexpr float Floor_Margin = 0.15f;  // a body may sink this far below the arena's top
constexpr float Joint_Gap = 0.2f;      // the most a joint's two anchor points may drift apart
// At the 0.02 s step the push, all on the pelvis, drags the legs a step behind for a moment:
// they may trail this far for Settle_Time, then close up. Slow motion's steps never need it.
constexpr float Joint_Stretch = 1.5f;
constexpr float Settle_Time = 0.3f;
constexpr int Last_Stage_Factor = 3;  // a blue ball counts three in the last evolution stage

class Level_Finale : public ::testing::TestWithParam<const char*> {
  protected:
    // Through the game's own flow, as a player gets there: the main scene loads the level and
    // starts the run; the runner is then put at the end of its track for the duel.
    void SetUp() override {
        Quorv::Clear();
        world_ = std::make_unique<test::Headless_World>(test::Test_Options(RUNNER_SOURCE_ASSETS_DIR));
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        Game_Control& game = *Quorv::Game_Control;
        const auto at = std::find(game.Levels.begin(), game.Levels.end(), GetParam());
        ASSERT_NE(at, game.Levels.end()) << GetParam() << " is not in the main scene's level list";
        // Written before the first frame, it wins over the (empty) saved progress.
        game.Current_Level_Index = static_cast<int>(at - game.Levels.begin());
        for (int frame = 0; frame < 3000 && !game.Playing; ++frame) world_->Step(1.0f / 60.0f);
        ASSERT_TRUE(game.Playing);
        ASSERT_EQ(world_->Scene_Name(game.Current_Level_Scene), GetParam());
        level_ = Quorv::Level_Control;
        ASSERT_NE(level_, nullptr);
        elements_ = level_->Level_Elements;
        enemy_ = elements_->Final_Enemy;
        ASSERT_NE(enemy_, nullptr);
        ASSERT_NE(elements_->Projectile_Control, nullptr);
        ASSERT_NE(elements_->FinishLine_Controller, nullptr);
        bodies_.clear();
        joints_.clear();
        enemy_->Game_Object().Get_Components_In_Children(bodies_);
        enemy_->Game_Object().Get_Components_In_Children(joints_);
        engine::Object* arena = world_->Find_Root(game.Current_Level_Scene, "Arena");
        ASSERT_NE(arena, nullptr);
        arena_top_ = arena->Transform().Position().y + 0.5f * arena->Transform().Lossy_Scale().y;
    }
    // Runs the rest of the track in a frame: the duel begins with `blue_balls` carried.
    void Reach_The_Duel(int blue_balls) {
        Quorv::Game_Control->Current_Level_BlueBall = blue_balls;
        level_->Player_Control->Current_Position = 1e6f;
        world_->Step(1.0f / 60.0f);
        ASSERT_EQ(level_->Current_Section, e_Level_Section::Final_Fight_Section);
    }
    // The level's enemy's bodies against its prefab's: each level weighs its enemy's pelvis so
    // that its runs land in their zones, so a flight is compared at the same balls per kilogram.
    double Mass_Share() const {
        const auto read = [](const std::string& path) {
            std::ifstream in(std::string(RUNNER_SOURCE_ASSETS_DIR) + "/" + path);
            return nlohmann::json::parse(in);
        };
        std::string prefab;
        const nlohmann::json scene = read(std::string("scenes/") + GetParam() + ".json");
        for (const auto& o : scene["objects"])
            if (o.value("name", "") == "Enemy") prefab = o.value("prefab", "");
        EXPECT_FALSE(prefab.empty()) << GetParam() << ": no Enemy instance";
        if (prefab.empty()) return 1.0;
        double prefab_mass = 0.0, level_mass = 0.0;
        const nlohmann::json root = read(prefab)["objects"][0];
        for (const auto& bone : root["children"])
            for (const auto& c : bone.value("components", nlohmann::json::array()))
                if (c["type"] == "Rigid_Body") prefab_mass += c["Mass"].get<double>();
        for (const engine::Rigid_Body* b : bodies_) level_mass += b->Mass;
        return level_mass / prefab_mass;
    }
    // `balls` against the prefab's enemy, for this level's.
    int Balls_For(int balls) const { return static_cast<int>(std::lround(balls * Mass_Share())); }
    // Every blue ball of the level taken at the last stage.
    int Most_Balls() const {
        std::vector<Collectable*> items;
        for (engine::Object* o : world_->Root_Objects(Quorv::Game_Control->Current_Level_Scene))
            o->Get_Components_In_Children(items, true);
        int balls = 0;
        for (const Collectable* c : items)
            if (c->Item_Type() == e_Item_Type::Blue_Ball) balls += c->CarryingBall_Amount;
        return balls * Last_Stage_Factor;
    }
    // Where the runner stands for the duel: the end of the track.
    vec3 Track_End() const {
        const auto& path = *elements_->Level_Spline->Get_Component<engine::Spline_Path>();
        return path.Transform().Transform_Point(path.Sample(path.Length()).Location);
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
    }

    struct Flight {
        bool Completed = false;
        bool Stable = true;
        std::string Fault;
        int Multiplier = 0;
        float Seconds = 0.0f;   // of game time from the push to the level's end
        float Distance = 0.0f;  // along z, of the main body
    };

    // Each joint's anchor on its own body, and the same point held in the connected body's
    // space when the joints are made: the two stay together while the joint holds.
    struct Anchor {
        const engine::Joint* J;
        vec3 On_Connected;
    };
    // On the bodies' true poses after the last step, not the drawn ones between two steps.
    static vec3 On_Body(const engine::Rigid_Body& b, vec3 local) {
        return b.Position() + b.Rotation() * local;
    }
    static vec3 Own_Anchor(const engine::Joint& j) {
        return On_Body(*j.Game_Object().Get_Component<engine::Rigid_Body>(), j.Anchor);
    }
    std::vector<Anchor> Anchors() const {
        std::vector<Anchor> out;
        for (const engine::Joint* j : joints_) {
            const engine::Rigid_Body& other = *j->Connected_Body;
            out.push_back({j, glm::inverse(other.Rotation()) * (Own_Anchor(*j) - other.Position())});
        }
        return out;
    }

    // Plays frames of 1/60 s until the level's finish section or `limit` seconds of game time,
    // checking after each frame that every body is above the floor and every joint together
    // (within Joint_Stretch for the first `settle` seconds).
    Flight Fly(double start, float limit, float settle) {
        Flight f;
        const std::vector<Anchor> anchors = Anchors();
        const float start_z = enemy_->Main_Rigidbody->Position().z;
        for (int frame = 0; frame < 60 * 200; ++frame) {
            world_->Step(1.0f / 60.0f);
            for (const engine::Rigid_Body* b : bodies_) {
                const vec3 p = b->Position();
                if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) ||
                    p.y < arena_top_ - Floor_Margin) {
                    f.Stable = false;
                    f.Fault = b->Game_Object().Name() + " at y " + std::to_string(p.y);
                }
            }
            const float gap = world_->Time().Time - start < settle ? Joint_Stretch : Joint_Gap;
            for (const Anchor& a : anchors) {
                const vec3 own = Own_Anchor(*a.J);
                const vec3 other = On_Body(*a.J->Connected_Body, a.On_Connected);
                if (glm::length(own - other) > gap) {
                    f.Stable = false;
                    f.Fault =
                        a.J->Game_Object().Name() + " apart by " + std::to_string(glm::length(own - other));
                }
            }
            if (!f.Stable) break;
            if (level_->Current_Section == e_Level_Section::Level_Finish_Section) {
                f.Completed = true;
                break;
            }
            if (world_->Time().Time - start > limit) break;
        }
        f.Seconds = static_cast<float>(world_->Time().Time - start);
        f.Multiplier = enemy_->Get_Triggered_Multipler_Number();
        f.Distance = enemy_->Main_Rigidbody->Position().z - start_z;
        return f;
    }

    // Knocked as a won duel knocks it, but at the normal step, without the slow motion.
    Flight Knock(int blue_balls) {
        Reach_The_Duel(blue_balls);
        level_->Set_Section(e_Level_Section::Multipler_Section);
        enemy_->Defeat_Enemy(true);
        return Fly(world_->Time().Time, 20.0f, Settle_Time);
    }

    test::Quiet_Log quiet_;
    std::unique_ptr<test::Headless_World> world_;
    Level_Control* level_ = nullptr;
    Level_Elements* elements_ = nullptr;
    Enemy* enemy_ = nullptr;
    std::vector<engine::Rigid_Body*> bodies_;
    std::vector<engine::Joint*> joints_;
    float arena_top_ = 0.0f;
};

TEST_P(Level_Finale, EnemyIsAPosedRagdollFacingTheRunner) {
    EXPECT_GE(bodies_.size(), 10u);
    EXPECT_GE(joints_.size(), bodies_.size() - 1) << "every bone but the pelvis hangs from another";
    for (const engine::Rigid_Body* b : bodies_) {
        EXPECT_TRUE(b->Is_Kinematic) << b->Game_Object().Name() << " carried by the animation";
        EXPECT_NE(b->Game_Object().Get_Component<engine::Collider>(), nullptr) << b->Game_Object().Name();
    }
    std::vector<engine::Collider*> volumes;
    enemy_->Game_Object().Get_Components_In_Children(volumes);
    for (const engine::Collider* c : volumes) {
        EXPECT_FALSE(c->Enabled()) << c->Game_Object().Name() << " off until the push";
        EXPECT_EQ(c->Layer, "Enemy") << c->Game_Object().Name();
    }
    for (const engine::Joint* j : joints_)
        EXPECT_NE(j->Connected_Body.Get(), nullptr) << j->Game_Object().Name();
    ASSERT_NE(enemy_->Main_Rigidbody, nullptr);
    EXPECT_NE(enemy_->Main_Collider, nullptr);
    // Trigger contacts reach only the volume's object and its body's.
    EXPECT_NE(enemy_->Main_Rigidbody->Game_Object().Get_Component<OnTrigger_Overlap>(), nullptr);
    const auto* animator = enemy_->Game_Object().Get_Component<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Has_State("Idle"));
    EXPECT_TRUE(animator->Has_State("Push"));

    const vec3 runner = Track_End();
    const vec3 at = enemy_->Transform().Position();
    EXPECT_GT(glm::dot(enemy_->Transform().Forward(), runner - at), 0.0f) << "faces back down the track";
}

TEST_P(Level_Finale, BeamsMeetBetweenTheRunnerAndTheEnemy) {
    const Projectile_Control& duel = *elements_->Projectile_Control;
    const Projectile& player = *duel.Player_Project;
    const Projectile& enemy = *duel.Enemy_Project;
    for (const Projectile* p : {&player, &enemy}) {
        // Stubs at the hands until the fight sizes them from the carried balls.
        EXPECT_LE(p->Get_Scale_Projectile().z, 0.1f) << p->Game_Object().Name();
        ASSERT_NE(p->Magic_Projectile, nullptr) << p->Game_Object().Name();
        EXPECT_EQ(p->Magic_Projectile->Space, engine::Simulation_Space::Local) << p->Game_Object().Name();
        // Its particles reach one unit of its space: the beam's length follows its depth.
        const engine::Particle_Effect& fx = *p->Magic_Projectile;
        EXPECT_NEAR(fx.Speed * fx.Lifetime, 1.0f, 1e-4f) << p->Game_Object().Name();
    }
    // Along z towards each other, so that depths summing to 2 meet between the two.
    const vec3 a = player.Transform().Position();
    const vec3 b = enemy.Transform().Position();
    EXPECT_GT(glm::dot(player.Transform().Forward(), b - a), 0.99f * glm::length(b - a));
    EXPECT_GT(glm::dot(enemy.Transform().Forward(), a - b), 0.99f * glm::length(b - a));
    const vec3 runner = Track_End();
    const vec3 foe = enemy_->Transform().Position();
    EXPECT_GT(a.z, runner.z);
    EXPECT_LT(b.z, foe.z);
    EXPECT_GT(a.y, 1.0f) << "about chest height";
    EXPECT_LT(a.y, 2.5f);
}

TEST_P(Level_Finale, ZonesInARowBeyondTheEnemyEachFlashingAndLabelled) {
    const FinishLine_Controller& line = *elements_->FinishLine_Controller;
    ASSERT_GE(line.Final_Multiplers.size(), 8u);
    const engine::Camera& camera = *elements_->Level_Finish_Camera;
    float last_z = enemy_->Transform().Position().z;
    for (size_t k = 0; k < line.Final_Multiplers.size(); ++k) {
        const Final_Multipler& zone = *line.Final_Multiplers[k];
        const std::string name = zone.Game_Object().Name();
        EXPECT_EQ(zone.Multipler_Coefficient, static_cast<int>(k) + 1) << name;
        EXPECT_GE(zone.Materials.size(), 3u) << name << ": the last is never drawn";
        EXPECT_NE(zone.Game_Object().Get_Component<engine::Mesh_Renderer>(), nullptr) << name;
        const auto* volume = zone.Game_Object().Get_Component<engine::Box_Collider>();
        ASSERT_NE(volume, nullptr) << name;
        EXPECT_TRUE(volume->Is_Trigger) << name;
        EXPECT_EQ(volume->Layer, "Zone") << name;
        const float z = zone.Transform().Position().z;
        EXPECT_GT(z, last_z) << name << " lies further along +z than the one before";
        last_z = z;
        const auto* label = zone.Game_Object().Get_Component_In_Children<engine::Sprite_Renderer>();
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->Sprite.Path, "sprites/Brandvex_Multiplier/x" + std::to_string(k + 1) + ".png")
            << name;
        // Read from its +z side: that side turned towards the finish view.
        const vec3 to_camera = camera.Transform().Position() - label->Transform().Position();
        EXPECT_GT(glm::dot(label->Transform().Forward(), to_camera), 0.0f) << name;
    }
}

// The bot carries a few hundred balls to the finale; more balls knock the enemy further, and
// every flight ends the level on the arena, holding together.
TEST_P(Level_Finale, KnockedAwayEnemyFliesFurtherWithMoreBallsAndEndsTheLevel) {
    struct Case {
        int Balls;
        int Lowest, Highest;  // the multiplier reached
    };
    const Case cases[] = {{100, 2, 3}, {250, 4, 6}, {400, 7, 9}};
    int previous = 0;
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const Flight f = Knock(Balls_For(c.Balls));
        std::printf("%s: %d balls -> x%d, %.1f m, %.2f s\n", GetParam(), c.Balls, f.Multiplier, f.Distance,
                    f.Seconds);
        EXPECT_TRUE(f.Stable) << c.Balls << " balls: " << f.Fault;
        EXPECT_TRUE(f.Completed) << c.Balls << " balls";
        EXPECT_LE(f.Seconds, enemy_->Max_Flight_Time + 0.5f) << c.Balls << " balls";
        EXPECT_GE(f.Multiplier, c.Lowest) << c.Balls << " balls";
        EXPECT_LE(f.Multiplier, c.Highest) << c.Balls << " balls";
        EXPECT_GE(f.Multiplier, previous) << c.Balls << " balls";
        previous = f.Multiplier;
    }
}

// The real win: the first tap after the beams are sized empties the enemy's beam; time slows
// to 0.05 with a 0.001 s step and ramps back while the enemy flies. The last case is every blue
// ball of the level taken in the last evolution stage, the hardest knock a player can give.
TEST_P(Level_Finale, WonDuelKnocksTheEnemyAwayInSlowMotion) {
    struct Case {
        int Balls;
        int Lowest;
    };
    const int most = Most_Balls();
    for (const Case c : {Case{Balls_For(230), 4}, Case{Balls_For(300), 5}, Case{Balls_For(400), 7},
                         Case{Balls_For(600), 9}, Case{most, most >= Balls_For(600) ? 9 : 7}}) {
        TearDown();
        SetUp();
        Reach_The_Duel(c.Balls);
        // Taps, quicker than the enemy pushes back, until the duel is decided.
        for (int i = 0; i < 100 && level_->Current_Section == e_Level_Section::Final_Fight_Section; ++i)
            elements_->Projectile_Control->Player_Push_Magic_Projectile();
        ASSERT_EQ(level_->Current_Section, e_Level_Section::Multipler_Section) << c.Balls << " balls";
        EXPECT_LT(world_->Time().Time_Scale, 0.1f) << c.Balls << " balls";
        const Flight f = Fly(world_->Time().Time, 20.0f, 0.0f);
        std::printf("%s: slow motion, %d balls -> x%d, %.1f m, %.2f s\n", GetParam(), c.Balls, f.Multiplier,
                    f.Distance, f.Seconds);
        EXPECT_TRUE(f.Stable) << c.Balls << " balls: " << f.Fault;
        EXPECT_TRUE(f.Completed) << c.Balls << " balls";
        EXPECT_GE(f.Multiplier, c.Lowest) << c.Balls << " balls";
        // It ended the level at rest where it lies, not slowing between two bounces: the
        // multiplier paid is the zone the player sees it in.
        const vec3 at = enemy_->Main_Rigidbody->Position();
        for (int i = 0; i < 60; ++i) world_->Step(1.0f / 60.0f);
        EXPECT_LT(glm::length(enemy_->Main_Rigidbody->Position() - at), 0.5f) << c.Balls << " balls";
        EXPECT_EQ(enemy_->Get_Triggered_Multipler_Number(), f.Multiplier) << c.Balls << " balls";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Level_Finale, ::testing::ValuesIn(test::Shipped_Levels()));

}  // namespace
