#include "engine/track/spline_mesh_tiling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/track/spline_path.h"
#include "tests/test_support.h"

namespace {

using engine::Mesh_Data;
using engine::vec3;

// Built the way a scene builds them: both components in one batch, path first or not.
struct Track : ::testing::Test {
    test::Headless_World world;
    engine::Object* track = nullptr;
    engine::Spline_Path* path = nullptr;
    engine::Spline_Mesh_Tiling* tiling = nullptr;

    // The batch lets Points and Scale be set before the components start up at End_Batch. Each
    // call makes a new object and moves the three pointers to it, so pointers taken from an
    // earlier track no longer match the fixture.
    void Make(std::vector<vec3> points, vec3 scale = vec3(1.0f), bool tiling_first = false) {
        track = &world.Create_Object("Level_Spline");
        engine::Object& object = *track;
        world.Begin_Batch();
        if (tiling_first) tiling = &object.Add_Component<engine::Spline_Mesh_Tiling>();
        path = &object.Add_Component<engine::Spline_Path>();
        path->Points = std::move(points);
        if (!tiling_first) tiling = &object.Add_Component<engine::Spline_Mesh_Tiling>();
        tiling->Scale = scale;
        world.End_Batch();
    }
    // Null means either no renderer or a renderer without a mesh. The raw pointer does not keep
    // the mesh alive, so fetch it again after a rebuild.
    const Mesh_Data* Mesh_Of(engine::Object& o) {
        auto* r = o.Get_Component<engine::Mesh_Renderer>();
        return r ? r->Mesh_Source().get() : nullptr;
    }
    // The child must exist, as the result of Find is used directly.
    engine::Object& Child(const char* name) { return track->Transform().Find(name)->Owner(); }
};

// An empty position list passes the loop, which leaves the verdict to Valid.
bool Sane(const Mesh_Data& m) {
    for (const vec3& p : m.Positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return m.Valid();
}

TEST_F(Track, Road_Covers_The_Whole_Curve_At_Its_Width_Facing_Up) {
    for (bool tiling_first : {false, true}) {
        SCOPED_TRACE(tiling_first ? "tiling first" : "path first");
        // The width follows the z part of the scale: 3.5 x 2 puts the edges at x = -7 and 7, while
        // the curve still ends at z = 20.
        Make({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, {1, 1, 2}, tiling_first);
        const Mesh_Data* road = Mesh_Of(*track);
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(Sane(*road));
        EXPECT_EQ(track->Get_Component<engine::Mesh_Renderer>()->Mesh, engine::Mesh_Kind::Custom);
        float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
        for (const vec3& p : road->Positions) {
            min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
            min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
        }
        EXPECT_NEAR(max_x, 3.5f * 2.0f, 1e-4f);  // half width times the width scale
        EXPECT_NEAR(min_x, -7.0f, 1e-4f);
        EXPECT_NEAR(min_z, 0.0f, 1e-4f);
        EXPECT_NEAR(max_z, 20.0f, 1e-3f);
        for (const vec3& n : road->Normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
        // Front faces (cross(b - a, c - a)) point up, towards the camera above the road.
        for (size_t t = 0; t < road->Indices.size(); t += 3) {
            const vec3 a = road->Positions[road->Indices[t]], b = road->Positions[road->Indices[t + 1]],
                       c = road->Positions[road->Indices[t + 2]];
            EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
        }
        // 21 cross-sections a unit apart.
        EXPECT_EQ(road->Positions.size(), 42u);
    }
}

// The run-up goes on straight back from the start, the way the track sets out, kerbs and dashes
// with it; it is as long as the track at most, and a silly value lays none.
TEST_F(Track, A_Run_Up_Lays_Road_Straight_Back_From_The_Start) {
    struct Case {
        float run_up,
            reach;  // how far the road reaches back along the start's heading (-1: the track's length)
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{12.0f, 12.0f}, Case{500.0f, -1.0f}, Case{-5.0f, 0.0f},
                   Case{std::nanf(""), 0.0f}}) {
        // Sets out along (3, 0, 4) / 5, then bends.
        Make({{0, 0, 0}, {6, 0, 8}, {12, 0, 24}});
        tiling->Run_Up = c.run_up;
        tiling->Rebuild();
        if (c.reach < 0.0f) c.reach = path->Length();
        const vec3 back = -glm::normalize(path->Tangent(0.0f));
        const auto reach = [&](const Mesh_Data* m) {
            float out = -1e9f;
            for (const vec3& p : m->Positions) out = std::max(out, glm::dot(p, back));
            return out;
        };
        const Mesh_Data* road = Mesh_Of(*track);
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(Sane(*road)) << c.run_up;
        EXPECT_NEAR(reach(road), c.reach, 0.05f) << c.run_up;
        // Across the run-up the road keeps its width about the line back from the start.
        for (const vec3& p : road->Positions) {
            if (glm::dot(p, back) > 0.5f) {
                EXPECT_NEAR(glm::length(p - back * glm::dot(p, back)), 3.5f, 1e-3f);
            }
        }
        EXPECT_NEAR(reach(Mesh_Of(Child("Road_Edges"))), c.reach, 0.05f) << c.run_up;
        if (c.reach > 0.0f) {
            EXPECT_GT(reach(Mesh_Of(Child("Road_Stripes"))), c.reach - 3.0f) << c.run_up;
        }
    }
}

TEST_F(Track, Kerbs_Stand_Outside_The_Road_In_Their_Own_Colour) {
    Make({{0, 0, 0}, {5, 0, 10}, {0, 0, 20}});
    tiling->Edge_Color = {1, 0, 0, 1};
    // Make has already laid the track, so the new colour is brought in by an explicit rebuild.
    tiling->Rebuild();
    engine::Object& edges = Child("Road_Edges");
    const Mesh_Data* kerb = Mesh_Of(edges);
    ASSERT_NE(kerb, nullptr);
    EXPECT_TRUE(Sane(*kerb));
    EXPECT_EQ(edges.Get_Component<engine::Mesh_Renderer>()->Base_Color, engine::vec4(1, 0, 0, 1));
    float top = -1e9f;
    for (const vec3& p : kerb->Positions) top = std::max(top, p.y);
    // The path lies at y = 0, so the highest vertex is the kerb height itself.
    EXPECT_NEAR(top, tiling->Edge_Height, 1e-4f);
    // Every kerb vertex lies at least the road's half width from the centre line.
    for (const vec3& p : kerb->Positions) {
        float nearest = 1e9f;
        // Searches the centre line in steps of 0.05 for the closest point. The vertex is flattened
        // to y = 0 first, or the kerb's height would add to the distance.
        for (float d = 0.0f; d <= path->Length(); d += 0.05f)
            nearest = std::min(nearest, glm::distance(vec3(p.x, 0, p.z), path->Sample(d).Location));
        EXPECT_GT(nearest, tiling->Road_Half_Width - 0.05f);
    }
    // Rebuilding reuses the children instead of stacking new ones.
    EXPECT_EQ(track->Transform().Child_Count(), 2);
}

TEST_F(Track, Length_Zero_Track_Makes_No_Mesh) {
    // No points and a single point both give a length of zero. The children are made even so, and
    // only their meshes are absent.
    for (const std::vector<vec3>& pts : {std::vector<vec3>{}, std::vector<vec3>{{3, 0, 3}}}) {
        Make(pts);
        EXPECT_EQ(Mesh_Of(*track), nullptr);
        EXPECT_EQ(Mesh_Of(Child("Road_Edges")), nullptr);
        EXPECT_EQ(Mesh_Of(Child("Road_Stripes")), nullptr);
    }
}

TEST_F(Track, Silly_Segment_Lengths_Stay_Bounded) {
    Make({{0, 0, 0}, {0, 0, 100}});
    // Zero, negative and NaN cannot divide a length, 1e-9 would ask for 1e11 segments on 100
    // units, and 1e9 is longer than the whole track.
    for (float seg : {0.0f, -1.0f, 1e-9f, 1e9f, std::nanf("")}) {
        tiling->Segment_Length = seg;
        const engine::Road_Meshes m = tiling->Build_Meshes(*path);
        EXPECT_TRUE(Sane(m.Surface) && Sane(m.Edges) && Sane(m.Stripes)) << seg;
        // A cross-section has two vertices, so this allows 2000 segments, or steps no finer than
        // 0.05 on 100 units.
        EXPECT_LE(m.Surface.Positions.size(), 2u * 2001u) << seg;
        // Four vertices are a cross-section at each end, the least that makes a surface.
        EXPECT_GE(m.Surface.Positions.size(), 4u) << seg;
    }
    // A thousand kilometres: the cross-sections and the dashes stay within their bounds.
    Make({{0, 0, 0}, {0, 0, 1e6f}});
    const engine::Road_Meshes m = tiling->Build_Meshes(*path);
    // At most 100000 segments, so on 1e6 units they are at least 10 units long on average.
    EXPECT_LE(m.Surface.Positions.size(), 2u * 100001u);
    EXPECT_LE(m.Stripes.Positions.size(), 4u * 100001u);
    EXPECT_GT(m.Stripes.Positions.size(), 0u);
}

}  // namespace

namespace {

// A level scene with the tiling listed before the path: the road is still laid along it, in
// the level's scene, and goes with it.
TEST(Track_Scene, Loads_With_The_Road_In_The_Level_And_Unloads_With_It) {
    test::Quiet_Log quiet;
    test::Headless_World world{test::Test_Options()};
    engine::Scene_Handle level;
    world.Load_Scene_Additive("Track", &level);
    // The handle is checked only after two frames, which let the load finish; a step of 0 passes
    // no game time.
    world.Step(0.0f);
    world.Step(0.0f);
    ASSERT_TRUE(level);
    engine::Object* track = world.Find_Path(level, "Level_Spline");
    ASSERT_NE(track, nullptr);
    auto* tiling = track->Get_Component<engine::Spline_Mesh_Tiling>();
    EXPECT_FLOAT_EQ(tiling->Width_Scale(), 1.5f);
    auto* road = track->Get_Component<engine::Mesh_Renderer>();
    ASSERT_NE(road, nullptr);
    ASSERT_NE(road->Mesh_Source(), nullptr);
    // Each cross-section spans the road's full width: 2 x 3 x 1.5.
    const auto& positions = road->Mesh_Source()->Positions;
    // Positions come in pairs, one vertex for each side of a cross-section.
    for (size_t i = 0; i + 1 < positions.size(); i += 2)
        EXPECT_NEAR(glm::distance(positions[i], positions[i + 1]), 9.0f, 1e-3f);
    engine::Object* edges = world.Find_Path(level, "Level_Spline/Road_Edges");
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->Scene(), level);
    EXPECT_NE(edges->Get_Component<engine::Mesh_Renderer>()->Mesh_Source(), nullptr);
    // Stripe colour with alpha 0: no dashes.
    EXPECT_EQ(world.Find_Path(level, "Level_Spline/Road_Stripes")
                  ->Get_Component<engine::Mesh_Renderer>()
                  ->Mesh_Source(),
              nullptr);

    // A Ref turns empty when its object is destroyed, whereas the raw pointer would dangle. It has
    // to be made while the object still exists.
    const engine::Ref<engine::Object> edges_ref(edges);
    world.Unload_Scene(level);
    test::Step_Frames(world, 2, 0.0f);
    EXPECT_FALSE(edges_ref);
}

}  // namespace
