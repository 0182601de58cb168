#pragma once
// Triangle meshes on the CPU: the built-in primitives and meshes that game code builds
// at load (a strip along a curve). Front faces are the side that cross(b - a, c - a)
// points to, which is the outside of every primitive.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Mesh_Data {
    std::vector<vec3> Positions;
    std::vector<vec3> Normals;           // one per position, unit length
    std::vector<std::uint32_t> Indices;  // three per triangle
    // Bounding sphere in mesh space, for culling; set by Compute_Bounds.
    vec3 Bounds_Center{0.0f};
    float Bounds_Radius = 0.0f;

    size_t Triangle_Count() const { return Indices.size() / 3; }
    void Compute_Bounds();
    // Smooth normals from the triangles, weighted by area.
    void Compute_Normals();
    // Positions and normals agree in count, indices are whole triangles inside the range.
    bool Valid(std::string* error = nullptr) const;
};

// Scene files name the kinds; new ones go before Custom.
enum class Mesh_Kind { Box, Sphere, Capsule, Cylinder, Plane, Cone, Custom };
std::span<const std::string_view> Enum_Names(Mesh_Kind);

// Unit-sized primitives centred on the origin: box 1x1x1; sphere of diameter 1; capsule 2
// tall along Y with radius 0.5; cylinder and cone 1 tall along Y with radius 0.5 (the cone's
// tip up; a coin is a flattened cylinder); plane 10x10 in XZ facing +Y.
Mesh_Data Make_Box_Mesh(vec3 size = vec3(1.0f));
Mesh_Data Make_Sphere_Mesh(float radius = 0.5f, int segments = 24, int rings = 16);
Mesh_Data Make_Capsule_Mesh(float radius = 0.5f, float height = 2.0f, int segments = 24, int cap_rings = 8);
Mesh_Data Make_Cylinder_Mesh(float radius = 0.5f, float height = 1.0f, int segments = 24);
Mesh_Data Make_Cone_Mesh(float radius = 0.5f, float height = 1.0f, int segments = 24);
Mesh_Data Make_Plane_Mesh(vec2 size = vec2(10.0f), int subdivisions = 1);

// One cross-section of a strip: its centre, the direction to its right edge and its up.
struct Strip_Point {
    vec3 Position{0.0f};
    vec3 Right{1.0f, 0.0f, 0.0f};
    vec3 Up{0.0f, 1.0f, 0.0f};
};
// A flat ribbon through the points, width wide, facing each point's up.
Mesh_Data Make_Strip_Mesh(std::span<const Strip_Point> points, float width);

// Shared, built once; null for Custom.
std::shared_ptr<const Mesh_Data> Builtin_Mesh(Mesh_Kind kind);

}  // namespace engine
