#pragma once
// Lays a road strip with raised edges along the Spline_Path of the same object and draws
// it. Scale is the scale applied to the source piece of road: its z is the track's width
// scale that steering reads.
//
// The road (its surface in Road_Color) goes on the object's Mesh_Renderer, added when
// missing; the kerbs and the centre dashes, in their own colours, on renderers of two child
// objects it makes, "Road_Edges" and "Road_Stripes". Widths are multiplied by Scale.z,
// heights by Scale.y. Built once at creation (after the path: the type runs later), in the
// path's local space; Rebuild after changing the path or the fields in code.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Spline_Path;

// The three meshes of a road, in the path's space.
struct Road_Meshes {
    Mesh_Data Surface;
    Mesh_Data Edges;
    Mesh_Data Stripes;
};

class Spline_Mesh_Tiling : public Component {
  public:
    vec3 Scale{1.0f};
    float Road_Half_Width = 3.5f;  // the steering range is +-3, so the runner keeps off the kerb
    float Edge_Width = 0.4f;
    float Edge_Height = 0.25f;
    float Segment_Length = 1.0f;  // distance between cross-sections
    // Road laid on straight back from the path's start, as it sets out: a camera behind the
    // start sees road under the runner, not the ground past the road's end. Not part of the path.
    float Run_Up = 0.0f;
    vec4 Road_Color{0.28f, 0.30f, 0.38f, 1.0f};
    vec4 Edge_Color{1.0f, 0.42f, 0.18f, 1.0f};
    vec4 Stripe_Color{1.0f, 1.0f, 1.0f, 1.0f};  // alpha 0 leaves the dashes out

    void Reflect(Fields& f) override;
    void Awake() override;
    void Check_Data(Data_Check& check) const override;

    float Width_Scale() const { return Scale.z; }

    void Rebuild();
    // The road as this tiling's fields lay it along a path; empty meshes for a length-0 path.
    Road_Meshes Build_Meshes(const Spline_Path& path) const;
};

}  // namespace engine
