#include "engine/track/spline_mesh_tiling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/track/spline_path.h"

namespace engine {

// Later than the path, so that a scene's path has its table when the road is laid.
ENGINE_REGISTER_COMPONENT_ORDER(Spline_Mesh_Tiling, 10);

namespace {

// A silly Segment_Length from data must not make a mesh of millions of pieces.
constexpr float Min_Segment_Length = 0.05f;
// Caps the count by widening the step: a track 200000 units long gets cross-sections at least 2
// units apart, whatever Segment_Length asks for.
constexpr float Max_Sections = 100000.0f;
// Centre dashes: length, gap, half width and lift above the surface (against z-fighting).
constexpr float Dash_Length = 1.5f;
constexpr float Dash_Gap = 1.5f;
constexpr float Dash_Half_Width = 0.08f;
constexpr float Dash_Lift = 0.01f;

struct Frame {
    vec3 Centre, Right, Up, Forward;
};

// Before the start (a negative distance) the road goes on straight back from it.
Frame Frame_At(const Spline_Path& path, float distance) {
    const Spline_Sample s = path.Sample(std::max(distance, 0.0f));
    Frame f{s.Location, s.Rotation * Vec3_Right, s.Rotation * Vec3_Up, s.Rotation * Vec3_Forward};
    if (distance < 0.0f) f.Centre += f.Forward * distance;
    return f;
}

// Makes a new vertex even where one already lies at the same point, because faces meeting at a
// corner need different normals.
std::uint32_t Add_Vertex(Mesh_Data& m, vec3 p, vec3 n) {
    m.Positions.push_back(p);
    m.Normals.push_back(n);
    return static_cast<std::uint32_t>(m.Positions.size() - 1);
}

// Two triangles, wound so that their front faces the way the first vertex's normal points.
void Add_Quad(Mesh_Data& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // The corners must go round the outline. Triangle a, b, c alone decides the winding; swapping
    // b and d reverses both triangles and keeps their shared diagonal a-c.
    const vec3 face = glm::cross(m.Positions[b] - m.Positions[a], m.Positions[c] - m.Positions[a]);
    if (glm::dot(face, m.Normals[a]) < 0.0f) std::swap(b, d);
    m.Indices.insert(m.Indices.end(), {a, b, c, a, c, d});
}

// A ribbon of two vertices per cross-section joined by quads.
class Ribbon {
  public:
    explicit Ribbon(Mesh_Data& m) : m_(m) {}
    void Add(vec3 left, vec3 right, vec3 normal) {
        const std::uint32_t l = Add_Vertex(m_, left, normal);
        const std::uint32_t r = Add_Vertex(m_, right, normal);
        // The first call only stores its pair, as there is nothing to join yet. The right vertex
        // is at previous_ + 1 because Add pushes the two together, and this holds even when other
        // ribbons append to the mesh between calls.
        if (has_previous_) Add_Quad(m_, previous_, previous_ + 1, r, l);
        previous_ = l;
        has_previous_ = true;
    }

  private:
    Mesh_Data& m_;
    std::uint32_t previous_ = 0;
    bool has_previous_ = false;
};

void Finish(Mesh_Data& m) {
    if (!m.Positions.empty()) m.Compute_Bounds();
}

// A mesh without triangles becomes null, so a rebuild with the dashes turned off passes null
// instead of leaving the earlier dashes set.
std::shared_ptr<const Mesh_Data> Shared_Or_Null(Mesh_Data&& m) {
    if (m.Indices.empty()) return nullptr;
    return std::make_shared<const Mesh_Data>(std::move(m));
}

Mesh_Renderer& Renderer_On(Object& o) {
    if (auto* r = o.Get_Component<Mesh_Renderer>()) return *r;
    return o.Add_Component<Mesh_Renderer>();
}

// The name is the key: the next Rebuild finds the child made here, and renaming it in code would
// lead to a second one.
Object& Child_Named(Object& parent, const char* name) {
    if (Transform* t = parent.Transform().Find(name)) return t->Owner();
    return parent.Scene_World().Create_Object(name, &parent);
}

}  // namespace

void Spline_Mesh_Tiling::Reflect(Fields& f) {
    f.Field("Scale", Scale)
        .Field("Road_Half_Width", Road_Half_Width)
        .Field("Edge_Width", Edge_Width)
        .Field("Edge_Height", Edge_Height)
        .Field("Segment_Length", Segment_Length)
        .Field("Run_Up", Run_Up)
        .Field("Road_Color", Road_Color)
        .Field("Edge_Color", Edge_Color)
        .Field("Stripe_Color", Stripe_Color);
}

void Spline_Mesh_Tiling::Awake() {
    Rebuild();
}

void Spline_Mesh_Tiling::Check_Data(Data_Check& check) const {
    if (!Get_Component<Spline_Path>()) check.Problem(*this, "", "needs a Spline_Path on the same object");
}

Road_Meshes Spline_Mesh_Tiling::Build_Meshes(const Spline_Path& path) const {
    Road_Meshes out;
    const float length = path.Length();
    if (!(length > 0.0f) || !std::isfinite(length)) return out;

    // As long as the track at most, so that a silly value cannot make a huge mesh.
    const float run_up = Run_Up > 0.0f ? std::min(Run_Up, length) : 0.0f;  // NaN too
    const float from = -run_up, span = length + run_up;
    float step = std::max(Segment_Length, Min_Segment_Length);
    if (!(step >= Min_Segment_Length)) step = Min_Segment_Length;  // NaN
    step = std::max(step, span / Max_Sections);
    const int sections = static_cast<int>(std::ceil(span / step)) + 1;

    const float w = Road_Half_Width * Scale.z;
    const float e = Edge_Width * Scale.z;
    const float h = Edge_Height * Scale.y;

    Ribbon surface(out.Surface);
    // Per side: the kerb's inner wall, its top and its outer wall, which reaches as far below
    // the road as the kerb stands above it so that the road seems to lie on something.
    Ribbon inner[2]{Ribbon(out.Edges), Ribbon(out.Edges)};
    Ribbon top[2]{Ribbon(out.Edges), Ribbon(out.Edges)};
    Ribbon outer[2]{Ribbon(out.Edges), Ribbon(out.Edges)};
    auto kerb_corners = [&](const Frame& f, float s) {
        const vec3 in = f.Centre + f.Right * (s * w), out_side = f.Centre + f.Right * (s * (w + e));
        return std::array<vec3, 4>{in - f.Up * h, in + f.Up * h, out_side + f.Up * h, out_side - f.Up * h};
    };
    auto add_cap = [&](const Frame& f, vec3 normal) {
        for (const float s : {-1.0f, 1.0f}) {
            const auto k = kerb_corners(f, s);
            Add_Quad(out.Edges, Add_Vertex(out.Edges, k[0], normal), Add_Vertex(out.Edges, k[1], normal),
                     Add_Vertex(out.Edges, k[2], normal), Add_Vertex(out.Edges, k[3], normal));
        }
    };

    for (int i = 0; i < sections; ++i) {
        const Frame f = Frame_At(path, std::min(from + static_cast<float>(i) * step, length));
        surface.Add(f.Centre - f.Right * w, f.Centre + f.Right * w, f.Up);
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? -1.0f : 1.0f;
            const auto k = kerb_corners(f, s);
            inner[side].Add(f.Centre + f.Right * (s * w), k[1], -s * f.Right);
            top[side].Add(k[1], k[2], f.Up);
            outer[side].Add(k[2], k[3], s * f.Right);
        }
        // Caps close the kerbs' ends, seen when the camera looks along the track.
        if (i == 0) add_cap(f, -f.Forward);
        if (i == sections - 1) add_cap(f, f.Forward);
    }

    if (Stripe_Color.w > 0.0f) {
        const float half = Dash_Half_Width * Scale.z;
        const float lift = Dash_Lift * std::max(Scale.y, 0.1f);
        // On a track too long for one dash every few units, they spread out to stay in bounds.
        const float period = std::max(Dash_Length + Dash_Gap, span / Max_Sections);
        const int dashes = static_cast<int>(std::ceil((span - Dash_Gap * 0.5f) / period));
        for (int n = 0; n < dashes; ++n) {
            const float start = from + Dash_Gap * 0.5f + static_cast<float>(n) * period;
            if (start >= length) break;
            const float end = std::min(start + Dash_Length, length);
            const int pieces = std::max(1, static_cast<int>(std::ceil((end - start) / step)));
            Ribbon dash(out.Stripes);
            for (int k = 0; k <= pieces; ++k) {
                const Frame f = Frame_At(path, start + (end - start) * static_cast<float>(k) / pieces);
                const vec3 c = f.Centre + f.Up * lift;
                dash.Add(c - f.Right * half, c + f.Right * half, f.Up);
            }
        }
    }

    Finish(out.Surface);
    Finish(out.Edges);
    Finish(out.Stripes);
    return out;
}

void Spline_Mesh_Tiling::Rebuild() {
    Spline_Path* path = Get_Component<Spline_Path>();
    if (!path) {
        Log::Error("Spline_Mesh_Tiling on \"" + Game_Object().Path() + "\": no Spline_Path on the object");
        return;
    }
    // Covers a call made before the path's own Awake, when its length would still read 0.
    if (!path->Is_Built()) path->Rebuild();
    Road_Meshes meshes = Build_Meshes(*path);

    Mesh_Renderer& road = Renderer_On(Game_Object());
    road.Base_Color = Road_Color;
    road.Set_Mesh(Shared_Or_Null(std::move(meshes.Surface)));

    Mesh_Renderer& edges = Renderer_On(Child_Named(Game_Object(), "Road_Edges"));
    edges.Base_Color = Edge_Color;
    edges.Set_Mesh(Shared_Or_Null(std::move(meshes.Edges)));

    Mesh_Renderer& stripes = Renderer_On(Child_Named(Game_Object(), "Road_Stripes"));
    stripes.Base_Color = Stripe_Color;
    stripes.Set_Mesh(Shared_Or_Null(std::move(meshes.Stripes)));
}

}  // namespace engine
