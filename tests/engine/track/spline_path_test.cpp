/*
 * Checks sampling by distance along a spline against shapes whose length and points are known,
 * such as straight lines and a quarter circle. The fixture owns a world with one path; With
 * replaces its points, and the tests then read Length, Sample and Tangent. Distances beyond the
 * ends, repeated points and coordinates near the largest float must still give finite results. The
 * last test sets Points inside a batch instead, as a scene does.
 */
#include "engine/track/spline_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "tests/test_support.h"

namespace {

using engine::quat;
using engine::Spline_Path;
using engine::vec3;

bool Finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(quat q) {
    return std::isfinite(q.w) && Finite(vec3(q.x, q.y, q.z));
}

struct Spline_Path_Test : ::testing::Test {
    engine::World world;
    // Initialised from world, so world has to stay declared above it.
    Spline_Path& path = world.Create_Object("Track").Add_Component<Spline_Path>();

    Spline_Path& With(std::vector<vec3> points) {
        path.Set_Points(points);
        return path;
    }
};

// Starts at the origin heading along +z, bends around the centre (radius, 0, 0) and ends at
// (radius, 0, radius). It needs at least two points, because the angle is divided by points - 1.
// With 9 points they are 90 / 8 = 11.25 degrees apart.
std::vector<vec3> Quarter_Circle(float radius, int points) {
    std::vector<vec3> out;
    for (int i = 0; i < points; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(points - 1);
        out.push_back({radius - radius * std::cos(a), 0.0f, radius * std::sin(a)});
    }
    return out;
}

TEST_F(Spline_Path_Test, Straight_Line_Has_Its_Length_And_Is_Sampled_Evenly) {
    With({{0, 0, 0}, {0, 0, 10}, {0, 0, 25}});
    EXPECT_NEAR(path.Length(), 25.0f, 1e-3f);
    // The segments are 10 and 15 long, so the middle point is not half way. Giving each segment an
    // equal share of the parameter would reach it at 12.5 instead of 10.
    for (float d : {0.0f, 3.0f, 10.0f, 17.5f, 25.0f}) {
        const engine::Spline_Sample s = path.Sample(d);
        EXPECT_NEAR(s.Location.z, d, 0.02f) << d;
        EXPECT_NEAR(s.Location.x, 0.0f, 1e-4f);
        EXPECT_NEAR(s.Location.y, 0.0f, 1e-4f);
    }
}

TEST_F(Spline_Path_Test, Quarter_Circle_Length_Is_Near_The_Arc) {
    With(Quarter_Circle(10.0f, 9));
    EXPECT_NEAR(path.Length(), glm::half_pi<float>() * 10.0f, 0.05f);
}

TEST_F(Spline_Path_Test, Ends_Hit_The_First_And_Last_Points_And_Distance_Is_Clamped) {
    const std::vector<vec3> pts{{1, 2, 3}, {4, 2, 9}, {-3, 5, 14}, {0, 0, 20}};
    With(pts);
    for (float d : {-5.0f, 0.0f}) EXPECT_LT(glm::distance(path.Sample(d).Location, pts.front()), 1e-4f) << d;
    for (float d : {path.Length(), path.Length() + 100.0f})
        EXPECT_LT(glm::distance(path.Sample(d).Location, pts.back()), 1e-3f) << d;
    // A NaN distance counts as the start.
    EXPECT_LT(glm::distance(path.Sample(std::nanf("")).Location, pts.front()), 1e-4f);
}

TEST_F(Spline_Path_Test, Passes_Through_Every_Control_Point) {
    const std::vector<vec3> pts = Quarter_Circle(20.0f, 5);
    With(pts);
    for (const vec3& p : pts) {
        float best = 1e9f;
        // Steps of 0.01 bring a sample within 0.01 of each control point along the curve, inside
        // the 0.02 allowed.
        for (float d = 0.0f; d <= path.Length(); d += 0.01f)
            best = std::min(best, glm::distance(path.Sample(d).Location, p));
        EXPECT_LT(best, 0.02f);
    }
}

TEST_F(Spline_Path_Test, Travelled_Distance_Matches_The_Parameter) {
    With({{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-5, 3, 30}, {0, 0, 40}});
    // The straight-line distance between samples never exceeds the distance asked for,
    // and their sum comes back to the length: the parameter is arc length.
    const float step = 0.25f;
    float sum = 0.0f;
    vec3 last = path.Sample(0.0f).Location;
    for (float d = step; d <= path.Length(); d += step) {
        const vec3 at = path.Sample(d).Location;
        const float chord = glm::distance(at, last);
        // A chord is never longer than its arc, so the upper bound only allows for rounding. The
        // lower one leaves room for bends, where the chord is a little shorter.
        EXPECT_LE(chord, step * 1.01f) << d;
        EXPECT_GT(chord, step * 0.9f) << d;
        sum += chord;
        last = at;
    }
    // The loop ends at the last whole step, so the sum is compared with that: a length of 50.1
    // would give 200 steps, or 50.0.
    EXPECT_NEAR(sum, std::floor(path.Length() / step) * step, path.Length() * 0.01f);
}

TEST_F(Spline_Path_Test, Rotation_Faces_The_Tangent_With_Up_Near_Y) {
    With(Quarter_Circle(10.0f, 7));
    const float eps = 0.01f;
    // The margin of 0.5 keeps d - eps and d + eps away from the ends, where Sample clamps.
    for (float d = 0.5f; d < path.Length() - 0.5f; d += 1.0f) {
        const engine::Spline_Sample s = path.Sample(d);
        const vec3 tangent = glm::normalize(path.Sample(d + eps).Location - path.Sample(d - eps).Location);
        EXPECT_GT(glm::dot(s.Rotation * engine::Vec3_Forward, tangent), 0.999f) << d;
        EXPECT_GT(glm::dot(s.Rotation * engine::Vec3_Up, engine::Vec3_Up), 0.999f) << d;
        EXPECT_GT(glm::dot(path.Tangent(d), tangent), 0.999f) << d;
    }
    // A straight run along +z is the identity.
    With({{0, 0, 0}, {0, 0, 5}});
    const quat q = path.Sample(2.0f).Rotation;
    // q and -q are the same rotation, so the sign of w is ignored.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-5f);
}

struct Degenerate_Case {
    const char* Name;
    std::vector<vec3> Points;
    // A negative value means that the length is only checked for being finite.
    float Length;
    vec3 Location;
};

TEST_F(Spline_Path_Test, Degenerate_Inputs_Give_Finite_Samples) {
    // In the last case the points are 6e38 apart, more than the largest float, about 3.4e38. The
    // expected length is therefore 0, with the samples still finite.
    const std::vector<Degenerate_Case> cases{
        {"none", {}, 0.0f, {0, 0, 0}},
        {"one", {{1, 2, 3}}, 0.0f, {1, 2, 3}},
        {"one repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 0.0f, {1, 2, 3}},
        {"duplicates inside", {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, 10.0f, {0, 0, 0}},
        {"vertical", {{0, 0, 0}, {0, 10, 0}}, 10.0f, {0, 0, 0}},
        {"back and forth", {{0, 0, 0}, {0, 0, 5}, {0, 0, 0}}, -1.0f, {0, 0, 0}},
        {"beyond a float's reach", {{-3e38f, 0, 0}, {3e38f, 0, 0}}, 0.0f, {-3e38f, 0, 0}},
    };
    test::Quiet_Log quiet;
    for (const Degenerate_Case& c : cases) {
        SCOPED_TRACE(c.Name);
        With(c.Points);
        if (c.Length >= 0.0f) {
            EXPECT_NEAR(path.Length(), c.Length, 1e-3f);
        }
        EXPECT_TRUE(std::isfinite(path.Length()));
        EXPECT_LT(glm::distance(path.Sample(0.0f).Location, c.Location), 1e-4f);
        // Starts before the path and runs past its end, so even a path of length 0 gets about
        // twenty samples.
        for (float d = -1.0f; d <= path.Length() + 1.0f; d += 0.1f) {
            const engine::Spline_Sample s = path.Sample(d);
            EXPECT_TRUE(Finite(s.Location) && Finite(s.Rotation)) << d;
            EXPECT_TRUE(Finite(path.Tangent(d))) << d;
        }
    }
}

TEST(Spline_Path_Awake, Scene_Points_Are_Built_At_Creation) {
    engine::World world;
    engine::Object& o = world.Create_Object("Track");
    world.Begin_Batch();
    auto& path = o.Add_Component<Spline_Path>();
    // Points is assigned directly, without Set_Points. The open batch holds back the start-up
    // until End_Batch, by when the points are there to be built.
    path.Points = {{0, 0, 0}, {0, 0, 7}};
    world.End_Batch();
    EXPECT_NEAR(path.Length(), 7.0f, 1e-4f);
}

}  // namespace
