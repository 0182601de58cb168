#pragma once
// A smooth curve through control points given in its object's local space, parameterised
// by arc length: a location and a rotation at a distance along it, and its total length.
// Forward (+z of the sample's rotation) points along the curve, up stays near +y.
// No points or one point make a track of length 0.
//
// The curve is a centripetal Catmull-Rom spline (no cusps or loops between close points),
// its ends continued by mirrored ghost points. The distance table is built by Awake and
// Set_Points; Sample then allocates nothing and costs a binary search. Points changed in
// code take effect through Set_Points (or Rebuild).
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

    // Builds the curve and its distance table from Points again.
    void Rebuild();
    bool Is_Built() const { return built_; }
    // Unit direction of travel at a distance; +z on a track of length 0.
    vec3 Tangent(float distance) const;

  private:
    // One piece between two control points, as a cubic a u^3 + b u^2 + c u + d on u in [0, 1].
    struct Segment {
        vec3 A, B, C, D;
    };
    // The curve at table entry i has travelled Distance and sits at u of segment Index.
    struct Table_Entry {
        float Distance;
        float U;
        int Index;
    };
    struct Place {
        int Index;
        float U;
    };
    Place Locate(float distance) const;
    vec3 Position_At(Place p) const;
    vec3 Tangent_At(Place p) const;

    std::vector<Segment> segments_;
    std::vector<Table_Entry> table_;
    vec3 single_point_{0.0f};
    float length_ = 0.0f;
    bool built_ = false;
};

}  // namespace engine
