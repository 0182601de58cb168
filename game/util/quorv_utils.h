#pragma once
// Tag search over an object's descendants and 2D rotations by degrees.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Object;
}

class Quorv_Utils {
  public:
    Quorv_Utils() = delete;
    // Depth-first pre-order over the descendants of parent (parent itself is not tested).
    static std::vector<engine::Object*> FindObjectsWithTag(const engine::Object& parent,
                                                           std::string_view tag);
    // Counter-clockwise by delta degrees.
    static engine::vec2 Rotate(engine::vec2 v, float delta);
    // The same on x and y; z unchanged.
    static engine::vec3 Rotate_Z(engine::vec3 v, float delta);
};
