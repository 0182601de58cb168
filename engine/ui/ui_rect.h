#pragma once
// Axis-aligned rectangles and the 2D placement shared by the UI pieces.
#include <glm/glm.hpp>

#include "engine/core/math.h"

namespace engine {

struct UI_Rect {
    vec2 Min{0.0f};
    vec2 Max{0.0f};
    vec2 Size() const { return Max - Min; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
    friend bool operator==(const UI_Rect&, const UI_Rect&) = default;
};

// A 2D affine map (canvas units): columns are x axis, y axis, translation.
using UI_Matrix = glm::mat3;

inline vec2 UI_Apply(const UI_Matrix& m, vec2 p) {
    return vec2(m * vec3(p, 1.0f));
}

}  // namespace engine
