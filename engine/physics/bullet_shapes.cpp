/*
 * Builds Bullet poses and shapes from colliders and transforms, clamping positions and sizes on
 * the way so that non-finite or extreme scene data ends as finite values. A pose carries only
 * position and rotation, while the scale is baked into the shape. A change of scale therefore
 * needs a new shape from Make_Shape, not just a new pose.
 */
#include "engine/physics/bullet_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace engine {

namespace {
constexpr float Smallest_Size = 1e-4f;
constexpr float Largest_Size = 1e5f;
constexpr float Largest_Coordinate = 1e6f;

// The sign is dropped: -2 gives 2, while 0 and NaN both give 1e-4.
float Size(float v) {
    if (!std::isfinite(v)) return Smallest_Size;
    return std::clamp(std::fabs(v), Smallest_Size, Largest_Size);
}
float Coordinate(float v) {
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, -Largest_Coordinate, Largest_Coordinate);
}
}  // namespace

btTransform Make_Pose(vec3 p, quat q) {
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    btQuaternion r(0, 0, 0, 1);
    // A zero or non-finite quaternion keeps the identity, as dividing by its length would give
    // NaN. (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (std::isfinite(len2) && len2 > 1e-12f) r = To_Bt(q / std::sqrt(len2));
    return btTransform(r, btVector3(Coordinate(p.x), Coordinate(p.y), Coordinate(p.z)));
}

btTransform Object_Pose(const Transform& t) {
    return Make_Pose(t.Position(), t.Rotation());
}

btTransform Collider_Pose(const Collider& c) {
    const Transform& t = c.Game_Object().Transform();
    return Make_Pose(t.Transform_Point(c.Center), t.Rotation());
}

std::unique_ptr<btCollisionShape> Make_Shape(const Collider& c, vec3 scale) {
    const vec3 s = glm::abs(scale);
    if (const auto* box = dynamic_cast<const Box_Collider*>(&c)) {
        // btBoxShape takes half extents: a Size of 3 at scale 2 gives 3.
        const vec3 h = box->Size * s * 0.5f;
        return std::make_unique<btBoxShape>(btVector3(Size(h.x), Size(h.y), Size(h.z)));
    }
    if (const auto* sphere = dynamic_cast<const Sphere_Collider*>(&c))
        return std::make_unique<btSphereShape>(Size(sphere->Radius * std::max({s.x, s.y, s.z})));
    if (const auto* capsule = dynamic_cast<const Capsule_Collider*>(&c)) {
        // The scale along the capsule's axis stretches its height, the larger of the other two its
        // radius. Radius 0.5 and Height 2 on Y at scale (1, 2, 1) give r = 0.5 and between = 4 - 1
        // = 3. At scale (3, 1, 1), r is 1.5 and between stops at 0, which leaves a sphere.
        float along = s.y, across = std::max(s.x, s.z);
        if (capsule->Direction == Capsule_Direction::X) along = s.x, across = std::max(s.y, s.z);
        if (capsule->Direction == Capsule_Direction::Z) along = s.z, across = std::max(s.x, s.y);
        const float r = Size(capsule->Radius * across);
        // Height is end to end; Bullet's is between the caps' centres.
        const float between = std::max(0.0f, Size(capsule->Height * along) - 2.0f * r);
        switch (capsule->Direction) {
            case Capsule_Direction::X:
                return std::make_unique<btCapsuleShapeX>(r, between);
            case Capsule_Direction::Z:
                return std::make_unique<btCapsuleShapeZ>(r, between);
            case Capsule_Direction::Y:
                break;
        }
        return std::make_unique<btCapsuleShape>(r, between);
    }
    // A collider type this file does not know: a small sphere keeps it in the world.
    return std::make_unique<btSphereShape>(Size(0.5f * std::max({s.x, s.y, s.z})));
}

}  // namespace engine
