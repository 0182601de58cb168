#pragma once
// Vector and rotation helpers. Axes: +X right, +Y up, +Z forward. Euler angles are in
// degrees and applied Z, then X, then Y, so yaw (Y) is the outermost turn.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 Vec3_Forward{0.0f, 0.0f, 1.0f};
inline constexpr vec3 Vec3_Up{0.0f, 1.0f, 0.0f};
inline constexpr vec3 Vec3_Right{1.0f, 0.0f, 0.0f};

quat Quat_From_Euler(vec3 degrees);
// Angles in (-180, 180].
vec3 Euler_From_Quat(quat q);
// Rotation that turns +Z to look along forward with +Y as near to up as possible.
quat Look_Rotation(vec3 forward, vec3 up = Vec3_Up);
float Move_Towards(float current, float target, float max_delta);
float Lerp(float a, float b, float t);
float Clamp01(float v);

}  // namespace engine
