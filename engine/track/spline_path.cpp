#include "engine/track/spline_path.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Spline_Path);

namespace {

// The distance table has a chord about every Table_Step units, at least Min_Steps and at most
// Max_Steps per segment: between entries the parameter is taken as linear in distance, which
// holds to a fraction of a percent at that spacing, and a long level's table stays small.
constexpr float Table_Step = 0.25f;
constexpr int Min_Steps = 4;
constexpr int Max_Steps = 64;
// A shipped level needs a few thousand entries; a data file with a million points gets one
// chord per segment instead of a table of gigabytes.
constexpr size_t Max_Table_Entries = size_t{1} << 18;
// Points closer than this are one point: a zero-length knot interval would divide by zero.
constexpr float Same_Point_Squared = 1e-10f;

}  // namespace

void Spline_Path::Reflect(Fields& f) {
    f.Field("Points", Points);
}

void Spline_Path::Awake() {
    Rebuild();
}

void Spline_Path::Set_Points(std::span<const vec3> points) {
    std::vector<vec3> copy(points.begin(), points.end());  // points may view Points itself
    Points = std::move(copy);
    Rebuild();
}

void Spline_Path::Rebuild() {
    built_ = true;
    segments_.clear();
    table_.clear();
    length_ = 0.0f;
    single_point_ = vec3(0.0f);

    std::vector<vec3> p;
    p.reserve(Points.size() + 2);
    p.push_back(vec3(0.0f));  // ghost before the first point, set below
    for (const vec3& q : Points) {
        const vec3 d = q - p.back();
        if (p.size() > 1 && glm::dot(d, d) < Same_Point_Squared) continue;
        p.push_back(q);
    }
    if (p.size() == 2) single_point_ = p[1];
    if (p.size() < 3) return;
    const size_t n = p.size() - 1;  // real points at 1..n
    p[0] = 2.0f * p[1] - p[2];
    p.push_back(2.0f * p[n] - p[n - 1]);

    // Centripetal knots: the parameter grows with the square root of each chord. Written as
    // a Hermite cubic per segment with the tangents that parameterisation gives.
    segments_.reserve(n - 1);
    for (size_t i = 1; i < n; ++i) {
        const vec3 p0 = p[i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[i + 2];
        const float t01 = std::sqrt(glm::length(p1 - p0));
        const float t12 = std::sqrt(glm::length(p2 - p1));
        const float t23 = std::sqrt(glm::length(p3 - p2));
        const vec3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
        const vec3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
        segments_.push_back(
            {2.0f * p1 - 2.0f * p2 + m1 + m2, -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2, m1, p1});
    }

    std::vector<int> steps(segments_.size());
    size_t entries = 1;
    for (size_t s = 0; s < segments_.size(); ++s) {
        const float want = std::ceil(glm::length(p[s + 2] - p[s + 1]) / Table_Step);
        steps[s] =
            want < static_cast<float>(Max_Steps) ? std::max(Min_Steps, static_cast<int>(want)) : Max_Steps;
        entries += static_cast<size_t>(steps[s]);
    }
    if (entries > Max_Table_Entries) {
        const int even = std::max(1, static_cast<int>(Max_Table_Entries / segments_.size()));
        for (int& st : steps) st = std::min(st, even);
        entries = 1;
        for (int st : steps) entries += static_cast<size_t>(st);
    }
    table_.reserve(entries);
    table_.push_back({0.0f, 0.0f, 0});
    vec3 last = segments_[0].D;
    for (size_t s = 0; s < segments_.size(); ++s) {
        for (int k = 1; k <= steps[s]; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps[s]);
            const vec3 at = Position_At({static_cast<int>(s), u});
            length_ += glm::length(at - last);
            last = at;
            table_.push_back({length_, u, static_cast<int>(s)});
        }
    }
    if (!std::isfinite(length_)) {
        // Points near the ends of a float's range: their distances overflow. Said, and kept
        // as a track of length 0 rather than one that samples to NaN.
        Log::Error("Spline_Path: points " + std::to_string(p[1].x) + ", " + std::to_string(p[1].y) + ", " +
                   std::to_string(p[1].z) + " and on lie too far apart to measure; the track has length 0");
        segments_.clear();
        table_.clear();
        length_ = 0.0f;
        single_point_ = p[1];
    }
}

float Spline_Path::Length() const {
    return length_;
}

Spline_Path::Place Spline_Path::Locate(float distance) const {
    const float d = std::clamp(distance, 0.0f, length_);  // a NaN distance reads as 0
    const auto it = std::lower_bound(table_.begin(), table_.end(), d,
                                     [](const Table_Entry& e, float v) { return e.Distance < v; });
    if (it == table_.begin()) return {0, 0.0f};
    if (it == table_.end()) return {table_.back().Index, table_.back().U};
    const Table_Entry& hi = *it;
    const Table_Entry& lo = *(it - 1);
    // The entry before a segment's first step closes the previous segment at u = 1.
    const float lo_u = lo.Index == hi.Index ? lo.U : 0.0f;
    const float span = hi.Distance - lo.Distance;
    const float f = span > 0.0f ? (d - lo.Distance) / span : 0.0f;
    return {hi.Index, lo_u + (hi.U - lo_u) * f};
}

vec3 Spline_Path::Position_At(Place p) const {
    const Segment& s = segments_[static_cast<size_t>(p.Index)];
    return ((s.A * p.U + s.B) * p.U + s.C) * p.U + s.D;
}

vec3 Spline_Path::Tangent_At(Place p) const {
    const Segment& s = segments_[static_cast<size_t>(p.Index)];
    vec3 t = (3.0f * s.A * p.U + 2.0f * s.B) * p.U + s.C;
    if (glm::dot(t, t) < 1e-12f) t = s.A + s.B + s.C;  // the chord of the segment
    return glm::normalize(t);
}

vec3 Spline_Path::Tangent(float distance) const {
    if (segments_.empty()) return Vec3_Forward;
    return Tangent_At(Locate(distance));
}

Spline_Sample Spline_Path::Sample(float distance) const {
    if (segments_.empty()) return {single_point_, quat(1.0f, 0.0f, 0.0f, 0.0f)};
    const Place p = Locate(distance);
    return {Position_At(p), Look_Rotation(Tangent_At(p), Vec3_Up)};
}

}  // namespace engine
