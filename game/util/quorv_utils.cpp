/*
 * Collects tagged descendants by recursion and rotates vectors in the xy plane.
 */
#include "game/util/quorv_utils.h"

#include <cmath>

#include "engine/core/object.h"

// The returned pointers refer to objects in the tree and are valid only while those objects live.
// No match gives an empty list.
std::vector<engine::Object*> Quorv_Utils::FindObjectsWithTag(const engine::Object& parent,
                                                             std::string_view tag) {
    std::vector<engine::Object*> found;
    for (const engine::Transform* child : parent.Transform().Children()) {
        engine::Object& o = child->Owner();
        if (o.Tag() == tag) found.push_back(&o);
        if (child->Child_Count() > 0) {
            std::vector<engine::Object*> deeper = FindObjectsWithTag(o, tag);
            // Appending after the child's own test keeps a parent ahead of its descendants.
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    }
    return found;
}

engine::vec2 Quorv_Utils::Rotate(engine::vec2 v, float delta) {
    constexpr float deg_to_rad = static_cast<float>(3.14159265358979323846 / 180.0);
    const float r = delta * deg_to_rad;
    const float c = std::cos(r), s = std::sin(r);
    // Both components use the unrotated x and y: (1, 0) by 90 degrees has c near 0 and s = 1,
    // giving about (0, 1).
    return {v.x * c - v.y * s, v.y * c + v.x * s};
}

engine::vec3 Quorv_Utils::Rotate_Z(engine::vec3 v, float delta) {
    const engine::vec2 r = Rotate({v.x, v.y}, delta);
    return {r.x, r.y, v.z};
}
