#pragma once
// A smooth curve through control points given in its object's local space, parameterised
// by arc length: a location and a rotation at a distance along it, and its total length.
// Forward (+z of the sample's rotation) points along the curve, up stays near +y.
// No points or one point make a track of length 0.
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Spline_Sample {
    vec3 Location{0.0f};
    quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Spline_Path : public Component {
  public:
    std::vector<vec3> Points;

    void Reflect(Fields& f) override;
    void Awake() override;

    float Length() const;
    // Clamped to [0, Length()]; in the object's local space.
    Spline_Sample Sample(float distance) const;
    void Set_Points(std::span<const vec3> points);
};

}  // namespace engine
