#pragma once
// Lays a road strip with raised edges along the Spline_Path of the same object and draws
// it. Scale is the scale applied to the source piece of road: its z is the track's width
// scale that steering reads.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Spline_Mesh_Tiling : public Component {
  public:
    vec3 Scale{1.0f};

    void Reflect(Fields& f) override;
    void Awake() override;

    float Width_Scale() const { return Scale.z; }
};

}  // namespace engine
