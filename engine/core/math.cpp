#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

quat Quat_From_Euler(vec3 degrees) {
    const vec3 r = glm::radians(degrees);
    const quat qx = glm::angleAxis(r.x, Vec3_Right);
    const quat qy = glm::angleAxis(r.y, Vec3_Up);
    const quat qz = glm::angleAxis(r.z, Vec3_Forward);
    return qy * qx * qz;
}

vec3 Euler_From_Quat(quat q) {
    // Inverse of R = Ry * Rx * Rz, read off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    // x from atan2 rather than asin: asin loses a quarter of a degree near +-90.
    const float sx = -m[2][1];
    const float cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const float x = std::atan2(sx, cx);
    float y, z;
    if (cx > 1e-5f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // looking straight up or down: y and z turn about one axis; y takes it all
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    vec3 deg = glm::degrees(vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] <= -180.0f) deg[i] += 360.0f;
        if (std::abs(deg[i]) < 1e-5f) deg[i] = 0.0f;
    }
    return deg;
}

quat Look_Rotation(vec3 forward, vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return quat(1, 0, 0, 0);
    const vec3 f = glm::normalize(forward);
    vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3_Up : Vec3_Right, f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Move_Towards(float current, float target, float max_delta) {
    if (std::abs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
