/*
 * Checks generated meshes by geometry instead of by stored vertex lists, so tessellation can
 * change without breaking most tests. Expect_Well_Formed covers indices, normals, winding and
 * bounds; closed solids are also tested for gaps and for their volume against the exact formula.
 * Further tests pin vertex counts, the strip builder, the messages of Valid and the sharing of
 * built-in meshes.
 */
#include "engine/render/mesh_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <tuple>

namespace {

using engine::Mesh_Data;
using engine::vec3;

// Directed edges by position (seams duplicate vertices); a closed mesh with consistent
// winding uses every edge once in each direction.
bool Closed_And_Consistent(const Mesh_Data& m) {
    // Positions are rounded to steps of 0.0001, so 0.5 becomes 5000. Vertices doubled at a seam
    // then share a key despite tiny differences, and negative zero equals zero.
    auto key = [](vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    using Key = decltype(key(vec3{}));
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < m.Indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            // The modulo closes the triangle: corners 0-1, 1-2, then 2-0.
            const vec3 a = m.Positions[m.Indices[t + e]], b = m.Positions[m.Indices[t + (e + 1) % 3]];
            ++edges[{key(a), key(b)}];
        }
    for (const auto& [edge, count] : edges) {
        // A second use in the same direction means a repeated face or a neighbour wound the other
        // way.
        if (count != 1) return false;
        auto reverse = edges.find({edge.second, edge.first});
        // An edge without its reverse borders a hole. A mesh without triangles passes this
        // function, so Expect_Well_Formed tests the triangle count separately.
        if (reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

// Divergence theorem: positive only when the faces point outwards.
float Signed_Volume(const Mesh_Data& m) {
    float v = 0.0f;
    for (size_t t = 0; t < m.Indices.size(); t += 3) {
        const vec3 a = m.Positions[m.Indices[t]], b = m.Positions[m.Indices[t + 1]],
                   c = m.Positions[m.Indices[t + 2]];
        // Signed volume of the tetrahedron between the origin and the face. Corners (1,0,0),
        // (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. On a closed mesh the
        // parts outside the solid cancel, so the origin need not lie inside.
        v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return v;
}

void Expect_Well_Formed(const Mesh_Data& m) {
    std::string error;
    // Comes first because the loops below index the arrays without checks of their own. A failed
    // ASSERT leaves this helper at once.
    ASSERT_TRUE(m.Valid(&error)) << error;
    ASSERT_GT(m.Triangle_Count(), 0u);
    for (const vec3& n : m.Normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Each face turns the same way as the normals at its corners.
    for (size_t t = 0; t < m.Indices.size(); t += 3) {
        const auto a = m.Indices[t], b = m.Indices[t + 1], c = m.Indices[t + 2];
        const vec3 face = glm::cross(m.Positions[b] - m.Positions[a], m.Positions[c] - m.Positions[a]);
        // Strictly above zero, so a triangle without area fails as well as one facing against its
        // normals.
        EXPECT_GT(glm::dot(face, m.Normals[a] + m.Normals[b] + m.Normals[c]), 0.0f) << "triangle " << t / 3;
    }
    // The bounding sphere must hold each vertex; the small margin allows for float rounding.
    for (const vec3& p : m.Positions) EXPECT_LE(glm::length(p - m.Bounds_Center), m.Bounds_Radius + 1e-4f);
}

struct Closed_Case {
    const char* Name;
    Mesh_Data Mesh;
    float Volume;  // of the exact solid
    // A fraction of Volume, not an absolute amount: the capsule's 0.04 of about 1.309 allows about
    // 0.052.
    float Tolerance;
};

TEST(Render_Mesh_Data, Closed_Primitives_Are_Watertight_Outward_And_Sized) {
    const float pi = glm::pi<float>();
    // Flat facets only approximate a curved solid, so the round shapes get 3 to 4 percent while
    // the boxes are held almost exactly. The formulas also fix the default sizes: radius 0.5 and
    // height 1, with the capsule's two half spheres added to its cylinder.
    const Closed_Case cases[] = {
        {"box", engine::Make_Box_Mesh(), 1.0f, 1e-4f},
        {"scaled box", engine::Make_Box_Mesh(vec3(2.0f, 1.0f, 3.0f)), 6.0f, 1e-3f},
        {"sphere", engine::Make_Sphere_Mesh(), 4.0f / 3.0f * pi * 0.125f, 0.03f},
        {"capsule", engine::Make_Capsule_Mesh(), pi * 0.25f * 1.0f + 4.0f / 3.0f * pi * 0.125f, 0.04f},
        {"cylinder", engine::Make_Cylinder_Mesh(), pi * 0.25f * 1.0f, 0.03f},
        {"flat cylinder", engine::Make_Cylinder_Mesh(0.5f, 0.1f), pi * 0.25f * 0.1f, 0.03f},
        {"cone", engine::Make_Cone_Mesh(), pi * 0.25f / 3.0f, 0.03f},
    };
    for (const Closed_Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Expect_Well_Formed(c.Mesh);
        EXPECT_TRUE(Closed_And_Consistent(c.Mesh));
        EXPECT_NEAR(Signed_Volume(c.Mesh), c.Volume, c.Volume * c.Tolerance);
    }
}

TEST(Render_Mesh_Data, Counts_And_Extents) {
    const Mesh_Data box = engine::Make_Box_Mesh();
    // Six faces with four corners each. The faces cannot share corners because their normals
    // differ.
    EXPECT_EQ(box.Positions.size(), 24u);
    EXPECT_EQ(box.Triangle_Count(), 12u);

    const Mesh_Data plane = engine::Make_Plane_Mesh(engine::vec2(10.0f), 4);
    Expect_Well_Formed(plane);
    // Four cells a side need 5 * 5 vertices and give 4 * 4 * 2 triangles.
    EXPECT_EQ(plane.Positions.size(), 25u);
    EXPECT_EQ(plane.Triangle_Count(), 32u);
    for (const vec3& n : plane.Normals) EXPECT_EQ(n, engine::Vec3_Up);
    // Half the diagonal of the 10 x 10 plane: sqrt(5 * 5 + 5 * 5).
    EXPECT_NEAR(plane.Bounds_Radius, std::sqrt(50.0f), 1e-4f);

    const Mesh_Data capsule = engine::Make_Capsule_Mesh();
    float top = -1.0f;
    for (const vec3& p : capsule.Positions) top = std::max(top, p.y);
    // Half the cylinder's height plus the radius: 0.5 + 0.5.
    EXPECT_NEAR(top, 1.0f, 1e-5f);
}

TEST(Render_Mesh_Data, Strip_Follows_Its_Points_And_Faces_Up) {
    std::vector<engine::Strip_Point> points;
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 0.3f;
        // A gentle turn to the right, tilted: Right and Up change along it.
        const vec3 forward(std::sin(a), 0.0f, std::cos(a));
        // Points advance 2 units along z while Right turns by 0.3 radians each time. Crossing up
        // with forward gives (1, 0, 0) at the first point.
        points.push_back({vec3(0.0f, 0.0f, static_cast<float>(i) * 2.0f),
                          glm::cross(engine::Vec3_Up, forward), engine::Vec3_Up});
    }
    const Mesh_Data strip = engine::Make_Strip_Mesh(points, 3.0f);
    Expect_Well_Formed(strip);
    // Two vertices for each of the five points, and two triangles for each of the four gaps
    // between them.
    EXPECT_EQ(strip.Positions.size(), 10u);
    EXPECT_EQ(strip.Triangle_Count(), 8u);
    // The first two vertices are the two edges at the first point, so their distance is the full
    // width.
    EXPECT_NEAR(glm::length(strip.Positions[1] - strip.Positions[0]), 3.0f, 1e-5f);

    // Normals rebuilt from the triangles agree with the ones given.
    Mesh_Data rebuilt = strip;
    // Done on a copy, so the strip's own normals stay available for the comparison.
    rebuilt.Compute_Normals();
    for (size_t i = 0; i < strip.Normals.size(); ++i)
        EXPECT_GT(glm::dot(rebuilt.Normals[i], strip.Normals[i]), 0.9f);

    // One point spans no gap, so the result is an empty mesh and not an error.
    EXPECT_EQ(engine::Make_Strip_Mesh(std::span<const engine::Strip_Point>(points.data(), 1), 1.0f)
                  .Triangle_Count(),
              0u);
}

TEST(Render_Mesh_Data, Valid_Names_What_Is_Wrong) {
    Mesh_Data m = engine::Make_Box_Mesh();
    std::string error;
    // The box's 36 indices become 37, which three does not divide.
    m.Indices.push_back(0);
    EXPECT_FALSE(m.Valid(&error));
    EXPECT_NE(error.find("whole triangles"), std::string::npos);
    // Two more make 39, so the count passes again and the index 999, far past the 24 vertices, is
    // what gets named.
    m.Indices.insert(m.Indices.end(), {1, 999});
    EXPECT_FALSE(m.Valid(&error));
    EXPECT_NE(error.find("past the last"), std::string::npos);
    // A fresh box, so the only thing wrong is 23 normals for 24 positions.
    m = engine::Make_Box_Mesh();
    m.Normals.pop_back();
    EXPECT_FALSE(m.Valid(&error));
}

TEST(Render_Mesh_Data, Builtin_Meshes_Are_Shared_And_Custom_Has_None) {
    EXPECT_EQ(engine::Builtin_Mesh(engine::Mesh_Kind::Sphere),
              engine::Builtin_Mesh(engine::Mesh_Kind::Sphere));
    EXPECT_EQ(engine::Builtin_Mesh(engine::Mesh_Kind::Custom), nullptr);
    // The names are indexed by the enum's value, so a new kind needs its name at the matching
    // place and a new count here.
    EXPECT_EQ(engine::Enum_Names(engine::Mesh_Kind{}).size(), 7u);
    EXPECT_EQ(engine::Enum_Names(engine::Mesh_Kind{})[static_cast<size_t>(engine::Mesh_Kind::Cone)], "Cone");
    EXPECT_EQ(engine::Enum_Names(engine::Mesh_Kind{})[static_cast<size_t>(engine::Mesh_Kind::Custom)],
              "Custom");
    for (auto kind : {engine::Mesh_Kind::Cylinder, engine::Mesh_Kind::Cone}) {
        const auto mesh = engine::Builtin_Mesh(kind);
        ASSERT_NE(mesh, nullptr);
        // Both start on the far side of the expected range, so the vertices have to pull them to
        // -0.5 and 0.5.
        float lo = 1.0f, hi = -1.0f;
        for (const vec3& p : mesh->Positions) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        EXPECT_NEAR(lo, -0.5f, 1e-5f);
        EXPECT_NEAR(hi, 0.5f, 1e-5f);
    }
}

}  // namespace
