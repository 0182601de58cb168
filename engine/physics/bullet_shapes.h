#pragma once
// Between the engine's colliders and Bullet: vector and pose conversion, and the Bullet shape
// of a collider at its object's scale. Values from scene data are held to sane sizes here, so
// a zero, negative or huge size never reaches Bullet.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Transform;

inline btVector3 To_Bt(vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion To_Bt(quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline vec3 To_Vec3(const btVector3& v) {
    return vec3(v.x(), v.y(), v.z());
}
inline quat To_Quat(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}

// A world pose Bullet can take: finite, inside the range the broadphase handles well.
btTransform Make_Pose(vec3 position, quat rotation);
// The object's world position and rotation (no scale).
btTransform Object_Pose(const Transform& t);
// Where the volume sits: the object's rotation at its scaled, rotated Center.
btTransform Collider_Pose(const Collider& c);

// The volume's shape at scale (the object's lossy scale).
std::unique_ptr<btCollisionShape> Make_Shape(const Collider& c, vec3 scale);

}  // namespace engine
