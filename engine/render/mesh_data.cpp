/*
 * Builds triangle meshes in memory from a few numbers: solids, a flat grid and a strip along a
 * path. The makers append vertices first, then triangles that refer to them by index, and compute
 * the bounds last. Triangle winding is settled in one place from the vertex normals, so each maker
 * must give its vertices outward normals but need not care about corner order. The rest computes
 * normals and bounds for a mesh, checks its indices and shares one copy of each standard shape.
 */
#include "engine/render/mesh_data.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

constexpr float Pi = glm::pi<float>();

// Adds a triangle facing the way its vertex normals point; drops slivers of no area
// (the poles of a sphere make them).
void Add_Triangle(Mesh_Data& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const vec3 face = glm::cross(m.Positions[b] - m.Positions[a], m.Positions[c] - m.Positions[a]);
    // The cross product is twice the triangle's area long, so the cut is at about 5e-8 square
    // units. A right triangle with legs of 0.0003 gives 9e-8 squared, or 8.1e-15, and is dropped.
    if (glm::dot(face, face) < 1e-14f) return;
    const vec3 normal = m.Normals[a] + m.Normals[b] + m.Normals[c];
    // Swapping two corners turns the face over, so every triangle kept runs counter-clockwise when
    // seen from the side its normals point to.
    if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
    m.Indices.insert(m.Indices.end(), {a, b, c});
}

// The corners must go round the edge in order, as the quad is split along a to c. Each half is
// tested on its own, so a quad touching a pole keeps just one triangle.
void Add_Quad(Mesh_Data& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Add_Triangle(m, a, b, c);
    Add_Triangle(m, a, c, d);
}

// The normal may have any length but zero, which cannot be normalised. Callers count on
// consecutive indices, working out later vertices from the first one returned.
std::uint32_t Add_Vertex(Mesh_Data& m, vec3 p, vec3 n) {
    m.Positions.push_back(p);
    m.Normals.push_back(glm::normalize(n));
    return static_cast<std::uint32_t>(m.Positions.size() - 1);
}

// Latitude rings from the top pole to the bottom one; each ring has its own height
// offset so a capsule's two halves can sit apart.
struct Ring {
    float Phi;  // from +Y, radians
    float Y_Offset;
};

// Each ring holds segments + 1 vertices, the last at the same place as the first, so the quads
// need no wrap-around. With 8 segments a row is 9 long, and vertex j of ring i is first + 9 * i +
// j.
void Add_Lat_Long(Mesh_Data& m, float radius, int segments, std::span<const Ring> rings) {
    const auto first = static_cast<std::uint32_t>(m.Positions.size());
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (const Ring& r : rings) {
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
            const vec3 n{std::sin(r.Phi) * std::cos(theta), std::cos(r.Phi),
                         std::sin(r.Phi) * std::sin(theta)};
            Add_Vertex(m, n * radius + vec3(0.0f, r.Y_Offset, 0.0f), n);
        }
    }
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = first + i * row + j;
            Add_Quad(m, a, a + 1, a + row + 1, a + row);
        }
}

// The centre comes first and the rim follows it directly. The rim's first point is repeated at the
// end, so the last triangle can use centre + 1 + segments. The cap has its own vertices because
// its normal differs from that of the side it meets.
void Add_Disc(Mesh_Data& m, float radius, float y, vec3 normal, int segments) {
    const std::uint32_t centre = Add_Vertex(m, vec3(0.0f, y, 0.0f), normal);
    for (int j = 0; j <= segments; ++j) {
        const float theta = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
        Add_Vertex(m, vec3(std::cos(theta) * radius, y, std::sin(theta) * radius), normal);
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j)
        Add_Triangle(m, centre, centre + 1 + j, centre + 2 + j);
}

Mesh_Data Finish(Mesh_Data m) {
    m.Compute_Bounds();
    return m;
}

}  // namespace

std::span<const std::string_view> Enum_Names(Mesh_Kind) {
    // The first six names stand in the same order as the meshes in Builtin_Mesh; keep the two in
    // step.
    static constexpr std::array<std::string_view, 7> names{"Box",   "Sphere", "Capsule", "Cylinder",
                                                           "Plane", "Cone",   "Custom"};
    return names;
}

// Centres the sphere on the middle of the bounding box, then reaches for the farthest vertex. That
// encloses every position but is not always the smallest such sphere. Corners at -1 and 1 on each
// axis give a radius of about 1.732. Run it again whenever positions change.
void Mesh_Data::Compute_Bounds() {
    if (Positions.empty()) {
        Bounds_Center = vec3(0.0f);
        Bounds_Radius = 0.0f;
        return;
    }
    vec3 lo = Positions[0], hi = Positions[0];
    for (const vec3& p : Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Bounds_Center = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (const vec3& p : Positions) {
        const vec3 d = p - Bounds_Center;
        r2 = std::max(r2, glm::dot(d, d));
    }
    Bounds_Radius = std::sqrt(r2);
}

void Mesh_Data::Compute_Normals() {
    Normals.assign(Positions.size(), vec3(0.0f));
    // Written as t + 2 because the size is unsigned: subtracting from an empty list would wrap
    // round. Leftover indices that make no whole triangle are ignored.
    for (size_t t = 0; t + 2 < Indices.size(); t += 3) {
        const std::uint32_t a = Indices[t], b = Indices[t + 1], c = Indices[t + 2];
        if (a >= Positions.size() || b >= Positions.size() || c >= Positions.size()) continue;
        const vec3 face = glm::cross(Positions[b] - Positions[a], Positions[c] - Positions[a]);
        // The face vector is left unscaled, so larger triangles weigh more in the average. Its
        // direction comes from the winding alone, so a triangle wound the other way pulls the
        // normal inwards.
        Normals[a] += face;
        Normals[b] += face;
        Normals[c] += face;
    }
    for (vec3& n : Normals) {
        const float len = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, point up instead of dividing
        // by zero.
        n = len > 1e-12f ? n / len : Vec3_Up;
    }
}

// Stops at the first problem and reports it if error is not null. An empty mesh passes.
bool Mesh_Data::Valid(std::string* error) const {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (Normals.size() != Positions.size())
        return fail("mesh has a different number of normals and positions");
    if (Indices.size() % 3 != 0) return fail("mesh indices are not whole triangles");
    for (std::uint32_t i : Indices)
        if (i >= Positions.size()) return fail("mesh index points past the last position");
    return true;
}

Mesh_Data Make_Box_Mesh(vec3 size) {
    Mesh_Data m;
    const vec3 h = size * 0.5f;
    const std::array<vec3, 6> normals{vec3(1, 0, 0),  vec3(-1, 0, 0), vec3(0, 1, 0),
                                      vec3(0, -1, 0), vec3(0, 0, 1),  vec3(0, 0, -1)};
    for (const vec3& n : normals) {
        // Two axes across the face.
        const vec3 u = std::abs(n.y) > 0.5f ? vec3(1, 0, 0) : vec3(0, 1, 0);
        // With n and u this spans the face, and scaling by h stretches it to size. For size (2, 4,
        // 6) the +X face has u = +Y and v = +Z, so its first corner is (1, -2, -3). Faces share no
        // vertices, which keeps the edges sharp.
        const vec3 v = glm::cross(n, u);
        const auto a = Add_Vertex(m, (n - u - v) * h, n);
        Add_Vertex(m, (n + u - v) * h, n);
        Add_Vertex(m, (n + u + v) * h, n);
        Add_Vertex(m, (n - u + v) * h, n);
        Add_Quad(m, a, a + 1, a + 2, a + 3);
    }
    return Finish(std::move(m));
}

Mesh_Data Make_Sphere_Mesh(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // This counts the bands between latitudes. A single band would join pole to pole and leave no
    // triangle with any area.
    rings = std::max(rings, 2);
    Mesh_Data m;
    std::vector<Ring> lat;
    for (int i = 0; i <= rings; ++i)
        lat.push_back({Pi * static_cast<float>(i) / static_cast<float>(rings), 0.0f});
    Add_Lat_Long(m, radius, segments, lat);
    return Finish(std::move(m));
}

Mesh_Data Make_Capsule_Mesh(float radius, float height, int segments, int cap_rings) {
    segments = std::max(segments, 3);
    cap_rings = std::max(cap_rings, 1);
    // The height includes both caps: radius 0.5 and height 2 put the cap centres at 0.5 and -0.5.
    // A height under twice the radius gives 0, which makes a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    Mesh_Data m;
    std::vector<Ring> lat;
    for (int i = 0; i <= cap_rings; ++i)
        lat.push_back({0.5f * Pi * static_cast<float>(i) / static_cast<float>(cap_rings), half});
    for (int i = 0; i <= cap_rings; ++i)
        lat.push_back({0.5f * Pi + 0.5f * Pi * static_cast<float>(i) / static_cast<float>(cap_rings), -half});
    // The equator is in the list twice, once at each offset, and the quads between those two rings
    // form the straight side. When half is 0 they have no area and are dropped.
    Add_Lat_Long(m, radius, segments, lat);
    return Finish(std::move(m));
}

Mesh_Data Make_Cylinder_Mesh(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    Mesh_Data m;
    const auto first = static_cast<std::uint32_t>(m.Positions.size());
    for (int j = 0; j <= segments; ++j) {
        const float theta = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
        const vec3 n{std::cos(theta), 0.0f, std::sin(theta)};
        Add_Vertex(m, n * radius + vec3(0.0f, h, 0.0f), n);
        Add_Vertex(m, n * radius - vec3(0.0f, h, 0.0f), n);
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
        // Vertices alternate top and bottom, so column j starts at 2 * j and the next column is a
        // + 2 and a + 3.
        const std::uint32_t a = first + 2 * j;
        Add_Quad(m, a, a + 1, a + 3, a + 2);
    }
    Add_Disc(m, radius, h, Vec3_Up, segments);
    Add_Disc(m, radius, -h, -Vec3_Up, segments);
    return Finish(std::move(m));
}

Mesh_Data Make_Cone_Mesh(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side leans back by radius over height; a tip vertex per segment takes the normal
    // halfway across it, so the tip shades without a seam of zero-length normals.
    const float lean = height != 0.0f ? radius / height : 0.0f;
    Mesh_Data m;
    const auto step = 2.0f * Pi / static_cast<float>(segments);
    for (int j = 0; j < segments; ++j) {
        const float a = step * static_cast<float>(j), mid = a + 0.5f * step, b = a + step;
        // Radius 1 and height 2 give a lean of 0.5, and (1, 0.5) is at right angles to the side's
        // slope of (1, -2).
        const auto tip = Add_Vertex(m, vec3(0.0f, h, 0.0f), vec3(std::cos(mid), lean, std::sin(mid)));
        const auto p = Add_Vertex(m, vec3(std::cos(a) * radius, -h, std::sin(a) * radius),
                                  vec3(std::cos(a), lean, std::sin(a)));
        const auto q = Add_Vertex(m, vec3(std::cos(b) * radius, -h, std::sin(b) * radius),
                                  vec3(std::cos(b), lean, std::sin(b)));
        Add_Triangle(m, tip, p, q);
    }
    Add_Disc(m, radius, -h, -Vec3_Up, segments);
    return Finish(std::move(m));
}

// The grid is centred on the origin, with size.y running along Z. Two subdivisions give 3 x 3
// vertices and 8 triangles.
Mesh_Data Make_Plane_Mesh(vec2 size, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Mesh_Data m;
    const auto row = static_cast<std::uint32_t>(subdivisions + 1);
    for (int z = 0; z <= subdivisions; ++z)
        for (int x = 0; x <= subdivisions; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(subdivisions) - 0.5f;
            const float fz = static_cast<float>(z) / static_cast<float>(subdivisions) - 0.5f;
            Add_Vertex(m, vec3(fx * size.x, 0.0f, fz * size.y), Vec3_Up);
        }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(subdivisions); ++z)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(subdivisions); ++x) {
            const std::uint32_t a = z * row + x;
            Add_Quad(m, a, a + 1, a + row + 1, a + row);
        }
    return Finish(std::move(m));
}

Mesh_Data Make_Strip_Mesh(std::span<const Strip_Point> points, float width) {
    Mesh_Data m;
    const float h = width * 0.5f;
    for (const Strip_Point& p : points) {
        // A direction too short to normalise falls back to the world axis. Up only sets the
        // shading and facing; the edges are placed by Right alone.
        const vec3 up = glm::length(p.Up) > 1e-6f ? glm::normalize(p.Up) : Vec3_Up;
        const vec3 right = glm::length(p.Right) > 1e-6f ? glm::normalize(p.Right) : Vec3_Right;
        Add_Vertex(m, p.Position - right * h, up);
        Add_Vertex(m, p.Position + right * h, up);
    }
    // Each point left a pair of vertices, so point i starts at 2 * i. Fewer than two points make
    // no triangles.
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        const std::uint32_t a = 2 * i;
        Add_Quad(m, a, a + 1, a + 3, a + 2);
    }
    return Finish(std::move(m));
}

std::shared_ptr<const Mesh_Data> Builtin_Mesh(Mesh_Kind kind) {
    // Built together on the first call and kept until the program ends, so callers share the same
    // read-only meshes.
    static const std::array<std::shared_ptr<const Mesh_Data>, 6> meshes{
        std::make_shared<const Mesh_Data>(Make_Box_Mesh()),
        std::make_shared<const Mesh_Data>(Make_Sphere_Mesh()),
        std::make_shared<const Mesh_Data>(Make_Capsule_Mesh()),
        std::make_shared<const Mesh_Data>(Make_Cylinder_Mesh()),
        std::make_shared<const Mesh_Data>(Make_Plane_Mesh()),
        std::make_shared<const Mesh_Data>(Make_Cone_Mesh())};
    const auto i = static_cast<size_t>(kind);
    // A kind beyond these six has no standard mesh and gives null, which callers must expect.
    return i < meshes.size() ? meshes[i] : nullptr;
}

}  // namespace engine
