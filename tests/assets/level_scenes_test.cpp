// The shipped level scenes, loaded under the main scene, hold what the run relies on: items and
// traps on the engine's own curve within reach of the steering, a run of 30 to 60 seconds, a
// track that ends facing +Z for the finale, traps that hurt through the volumes the character
// meets, and a first level whose centre line evolves the character and meets a trap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "game/core/quorv.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/gate_trap.h"
#include "game/gameplay/item_collector.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/trap.h"
#include "tests/shipped_levels.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

// The centre line in world space, sampled densely enough to find the nearest place of a point.
struct Centre_Line {
    std::vector<vec3> Points;
    explicit Centre_Line(const engine::Spline_Path& path) {
        const engine::Transform& t = path.Transform();
        for (float s = 0.0f; s < path.Length(); s += 0.25f)
            Points.push_back(t.Transform_Point(path.Sample(s).Location));
        Points.push_back(t.Transform_Point(path.Sample(path.Length()).Location));
    }
    // Horizontal distance from the line, and the index of the nearest sample.
    float Lateral(vec3 p, size_t* nearest = nullptr) const {
        float best = 1e30f;
        for (size_t i = 0; i < Points.size(); ++i) {
            const float d = glm::length(glm::vec2(p.x - Points[i].x, p.z - Points[i].z));
            if (d < best) {
                best = d;
                if (nearest) *nearest = i;
            }
        }
        return best;
    }
};

// Whether a sphere of the given radius at p touches the volume.
bool Touches(const engine::Collider& c, vec3 p, float radius) {
    const engine::Transform& t = c.Transform();
    const float scale = t.Lossy_Scale().x;
    if (const auto* s = dynamic_cast<const engine::Sphere_Collider*>(&c))
        return glm::length(t.Transform_Point(s->Center) - p) <= s->Radius * scale + radius;
    if (const auto* b = dynamic_cast<const engine::Box_Collider*>(&c)) {
        const vec3 q = t.Inverse_Transform_Point(p) - b->Center;
        const vec3 outside = glm::max(glm::abs(q) - b->Size * 0.5f, vec3(0.0f));
        return glm::length(outside) * scale <= radius;
    }
    return false;
}

class Level_Scene : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        Quorv::Clear();
        world_ = std::make_unique<test::Headless_World>(test::Test_Options(RUNNER_SOURCE_ASSETS_DIR));
        ASSERT_TRUE(world_->Load_Scene_Now("Main").Ok);
        const engine::Scene_Result r = world_->Load_Scene_Now(GetParam());
        ASSERT_TRUE(r.Ok) << r.Error;
        scene_ = r.Handle;
        engine::Object* root = world_->Find_Root(scene_, "Level_Control");
        ASSERT_NE(root, nullptr);
        level_ = root->Get_Component<Level_Control>();
        ASSERT_NE(level_, nullptr);
        engine::Object* track = level_->Level_Elements->Level_Spline;
        path_ = track->Get_Component<engine::Spline_Path>();
        tiling_ = track->Get_Component<engine::Spline_Mesh_Tiling>();
        ASSERT_TRUE(path_ && tiling_);
        for (engine::Object* o : world_->Root_Objects(scene_)) {
            o->Get_Components_In_Children(items_, true);
            o->Get_Components_In_Children(traps_, true);
        }
    }
    void TearDown() override {
        world_.reset();
        Quorv::Clear();
    }
    float Bound() const { return 3.0f * tiling_->Width_Scale(); }

    test::Quiet_Log quiet_;
    std::unique_ptr<test::Headless_World> world_;
    engine::Scene_Handle scene_;
    Level_Control* level_ = nullptr;
    engine::Spline_Path* path_ = nullptr;
    engine::Spline_Mesh_Tiling* tiling_ = nullptr;
    std::vector<Collectable*> items_;
    std::vector<Trap*> traps_;
};

TEST_P(Level_Scene, RunsHalfAMinuteToAMinuteAndEndsFacingForward) {
    const float seconds = path_->Length() / level_->Player_Control->Walk_Speed;
    EXPECT_GE(seconds, 30.0f);
    EXPECT_LE(seconds, 60.0f);
    const engine::quat end = path_->Transform().Rotation() * path_->Sample(path_->Length()).Rotation;
    EXPECT_GT(glm::dot(end * engine::Vec3_Forward, engine::Vec3_Forward), std::cos(glm::radians(1.0f)));
}

TEST_P(Level_Scene, ItemsAndTrapsLieOnTheTrackWithinTheSteeringRange) {
    EXPECT_GE(items_.size(), 200u) << "a few hundred collectables";
    EXPECT_FALSE(traps_.empty());
    const Centre_Line line(*path_);
    for (const Collectable* item : items_) {
        size_t at = 0;
        const vec3 p = item->Transform().Position();
        EXPECT_LE(line.Lateral(p, &at), Bound() + 0.01f) << item->Game_Object().Path();
        EXPECT_GT(at, 0u) << item->Game_Object().Path() << " lies before the start";
        EXPECT_LT(at, line.Points.size() - 1) << item->Game_Object().Path() << " lies past the end";
    }
    for (const Trap* trap : traps_) {
        const vec3 p = trap->Transform().Parent()->Position();
        EXPECT_LE(line.Lateral(p), Bound() + 0.01f) << trap->Game_Object().Path();
    }
}

// The magnet pulls only a body on the item's object, and only on layers that meet the player.
TEST_P(Level_Scene, CollectablesCanBePulledAndTaken) {
    for (const Collectable* item : items_) {
        const engine::Object& o = item->Game_Object();
        const auto* body = o.Get_Component<engine::Rigid_Body>();
        const auto* volume = o.Get_Component<engine::Collider>();
        ASSERT_TRUE(body && volume) << o.Path();
        EXPECT_FALSE(body->Is_Kinematic) << o.Path();
        EXPECT_FALSE(body->Use_Gravity) << o.Path();
        // Bullet's damping of 1 or more stops a body dead in every step, so the pull never moves it.
        EXPECT_LT(body->Drag, 1.0f) << o.Path();
        EXPECT_TRUE(volume->Is_Trigger) << o.Path();
        EXPECT_EQ(volume->Layer, "Collectable") << o.Path();
    }
}

// The collector looks for the trap on the object of the volume it meets: the trap itself, or
// for a gate the panel that costs what its gate costs.
TEST_P(Level_Scene, EveryTrapHurtsThroughItsOwnVolumes) {
    for (const Trap* trap : traps_) {
        ASSERT_FALSE(trap->_colliders.empty()) << trap->Game_Object().Path();
        for (const engine::Collider* c : trap->_colliders) {
            ASSERT_NE(c, nullptr) << trap->Game_Object().Path();
            const ITrap* met = c->Game_Object().Get_Component<ITrap>();
            if (const auto* panel = dynamic_cast<const Gate_Panel*>(met)) {
                EXPECT_EQ(panel->Gate, trap) << c->Game_Object().Path();
                EXPECT_EQ(panel->Get_LoseBall_Amount(), trap->Get_LoseBall_Amount())
                    << c->Game_Object().Path();
            } else {
                EXPECT_EQ(met, static_cast<const ITrap*>(trap)) << c->Game_Object().Path();
            }
            EXPECT_EQ(c->Layer, "Trap") << c->Game_Object().Path();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Level_Scene, ::testing::ValuesIn(test::Shipped_Levels()));

// Twenty levels in order, so the cycle comes back to the first only after the last.
TEST(Shipped_Levels, TheMainSceneListsTwentyLevelsInOrder) {
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i) expected.push_back("Level_" + std::to_string(i));
    EXPECT_EQ(test::Shipped_Level_Names(), expected);
}

class First_Level : public Level_Scene {};

// The QA bot runs level 1 without steering and expects an evolution and a trap.
TEST_P(First_Level, TheCentreLineEvolvesTheCharacterAndMeetsATrap) {
    engine::Object& player = level_->Player_Control->Game_Object();
    std::vector<Evolve_Progress*> popups;
    std::vector<Item_Collector*> collectors;
    player.Get_Components_In_Children(popups, true);
    player.Get_Components_In_Children(collectors, true);
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(collectors.size(), 1u);
    const auto* reach = collectors[0]->Game_Object().Get_Component<engine::Sphere_Collider>();
    ASSERT_NE(reach, nullptr);
    // The collector's centre, from the runner's origin.
    const float height = collectors[0]->Transform().Position().y - player.Transform().Position().y;

    const Centre_Line line(*path_);
    int reds = 0;
    for (const Collectable* item : items_)
        if (dynamic_cast<const RedBall*>(item) && line.Lateral(item->Transform().Position()) < reach->Radius)
            ++reds;
    EXPECT_GE(reds, popups[0]->Evolve_Properties.at(0).Total_RedBall_Count);

    bool met = false;
    for (const Trap* trap : traps_)
        for (const engine::Collider* c : trap->_colliders) {
            size_t at = 0;
            line.Lateral(c->Transform().Position(), &at);
            const vec3 centre = line.Points[at] + vec3(0.0f, height, 0.0f);
            met = met || Touches(*c, centre, reach->Radius);
        }
    EXPECT_TRUE(met) << "no trap volume stands on the centre line at the start of play";
}

INSTANTIATE_TEST_SUITE_P(Shipped, First_Level, ::testing::Values("Level_1"));

}  // namespace
