// Placeholder bodies so that code written against the track headers builds; replaced by
// the curve and road-mesh implementation.
#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Spline_Path);
ENGINE_REGISTER_COMPONENT(Spline_Mesh_Tiling);

void Spline_Path::Reflect(Fields& f) { f.Field("Points", Points); }
void Spline_Path::Awake() {}
float Spline_Path::Length() const { return 0.0f; }
Spline_Sample Spline_Path::Sample(float) const { return {}; }
void Spline_Path::Set_Points(std::span<const vec3> points) { Points.assign(points.begin(), points.end()); }

void Spline_Mesh_Tiling::Reflect(Fields& f) { f.Field("Scale", Scale); }
void Spline_Mesh_Tiling::Awake() {}

}  // namespace engine
