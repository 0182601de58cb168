/*
 * Emits, ages and moves the particles of one emitter, kept in a pool whose first live_ entries are
 * the live ones, in no fixed order. Play resets the clock and fires the burst; after that each
 * Simulate steps the old particles, works out how many new ones are due and passes that count to
 * Emit. Emit first has the Render_Scene make room under the limit shared by its effects, which can
 * lower live_ here too. The scene holds a plain pointer to the effect from On_Enable until
 * On_Disable.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Particle_Effect);

std::span<const std::string_view> Enum_Names(Simulation_Space) {
    static constexpr std::string_view names[] = {"World", "Local"};
    return names;
}

namespace {
// Visual randomness of its own, so effects never shift the game's seeded sequence.
std::uint32_t next_seed = 0x9E3779B9u;

// Tuning read from scene data is held to these at use: no effect can hold more than all
// effects together may, and the particle count stays an int.
constexpr int Max_Pool = static_cast<int>(Render_Scene::Max_Live_Particles);
constexpr float Max_Rate = 1e6f;       // particles per second
constexpr float Min_Lifetime = 1e-3f;  // seconds
constexpr float Max_Lifetime = 1e6f;

// NaN would pass straight through std::clamp, since comparisons with it are false, and converting
// it to an int later would be undefined.
float Clamp_Or_Low(float v, float low, float high) {
    return std::isnan(v) ? low : std::clamp(v, low, high);
}
}  // namespace

void Particle_Effect::Reflect(Fields& f) {
    f.Field("Play_On_Start", Play_On_Start)
        .Field("Rate", Rate)
        .Field("Burst", Burst)
        .Field("Duration", Duration)
        .Field("Lifetime", Lifetime)
        .Field("Speed", Speed)
        .Field("Spread", Spread)
        .Field("Size", Size)
        .Field("Start_Color", Start_Color)
        .Field("End_Color", End_Color)
        .Field("Gravity", Gravity)
        .Field("Max_Particles", Max_Particles)
        .Field("Space", Space);
}

void Particle_Effect::Awake() {
    Fit_Pool();
    next_seed = next_seed * 1664525u + 1013904223u;
    // Xorshift started at zero yields only zeros, so the low bit is forced on.
    rng_ = next_seed | 1u;
}

void Particle_Effect::Start() {
    if (Play_On_Start) Play();
}

void Particle_Effect::On_Enable() {
    Render_Scene::Of(World()).Add(this);
}
void Particle_Effect::On_Disable() {
    Render_Scene::Of(World()).Remove(this);
}
void Particle_Effect::Late_Update() {
    Simulate(World().Time().Delta_Time);
}

void Particle_Effect::Play() {
    emitting_ = true;
    played_for_ = 0.0f;
    emit_debt_ = 0.0f;
    Emit(Burst);
}

// Emit calls this too, so a changed Max_Particles takes hold at the next emission. Shrinking drops
// the particles past the new size.
void Particle_Effect::Fit_Pool() {
    const auto wanted = static_cast<size_t>(std::clamp(Max_Particles, 0, Max_Pool));
    if (pool_.size() == wanted) return;
    pool_.resize(wanted);
    live_ = std::min(live_, wanted);
}

void Particle_Effect::Stop() {
    emitting_ = false;
}
void Particle_Effect::Clear() {
    live_ = 0;
}

float Particle_Effect::Random01() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1; scaling all 32 could round
    // up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void Particle_Effect::Emit(int count) {
    if (count <= 0) return;
    Fit_Pool();
    count = std::min(count, static_cast<int>(pool_.size() - live_));
    if (count <= 0) return;
    if (Render_Scene* scene = World().Get_System<Render_Scene>())
        scene->Make_Particle_Room(static_cast<size_t>(count));
    const engine::Transform& t = Transform();
    const bool local = Space == Simulation_Space::Local;
    const vec3 origin = local ? vec3(0.0f) : t.Position();
    const quat rotation = local ? quat(1.0f, 0.0f, 0.0f, 0.0f) : t.Rotation();
    // A Spread of 25 gives about 0.906, so z below falls between 0.906 and 1; 0 gives a straight
    // line and 180 the whole sphere.
    const float cos_max = std::cos(glm::radians(std::clamp(Spread, 0.0f, 180.0f)));
    for (int i = 0; i < count && live_ < pool_.size(); ++i) {
        // Uniform over the cone's cap of the unit sphere.
        const float z = 1.0f - Random01() * (1.0f - cos_max);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float a = Random01() * glm::two_pi<float>();
        const vec3 dir = rotation * vec3(r * std::cos(a), r * std::sin(a), z);
        Particle& p = pool_[live_++];
        p.Position = origin;
        p.Velocity = dir * Speed;
        p.Age = 0.0f;
        p.Lifetime = Clamp_Or_Low(Lifetime, Min_Lifetime, Max_Lifetime);
    }
}

void Particle_Effect::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    vec3 gravity(0.0f, -9.81f * Gravity, 0.0f);
    if (Space == Simulation_Space::Local && Gravity != 0.0f)
        gravity = glm::inverse(Transform().Rotation()) * gravity;
    for (size_t i = 0; i < live_;) {
        Particle& p = pool_[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            // The last live particle fills the gap and i stays put, so that one is stepped in this
            // pass too.
            p = pool_[--live_];
            continue;
        }
        p.Velocity += gravity * dt;
        p.Position += p.Velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    float span = dt;
    if (Duration > 0.0f) {
        // Only time before the end counts: with Duration 1, 0.9 played and a dt of 0.25, span is
        // 0.1. Its particles still go out below, after emitting_ turns false.
        span = std::min(dt, Duration - played_for_);
        played_for_ += dt;
        if (played_for_ >= Duration) emitting_ = false;
    }
    // More than the storage holds would be dropped anyway; the cap keeps the count an int.
    const float due = Clamp_Or_Low(Rate, 0.0f, Max_Rate) * std::max(span, 0.0f);
    if (due > 0.0f) emit_debt_ = std::min(emit_debt_ + due, static_cast<float>(Max_Pool) + 1.0f);
    // The small margin keeps float sums like 10 x 0.1 from losing a particle.
    const int whole = static_cast<int>(emit_debt_ + 1e-4f);
    // The fraction carries over: at Rate 10, steps of 0.016 add 0.16 each, so the seventh reaches
    // 1.12, emits one and keeps 0.12.
    emit_debt_ -= static_cast<float>(whole);
    Emit(whole);
}

glm::mat4 Particle_Effect::Draw_Matrix() const {
    if (Space == Simulation_Space::Local) return Transform().World_From_Local();
    return glm::mat4(1.0f);
}

// Emit keeps Lifetime at 1e-3 or more, so this does not divide by zero. Age 0.5 of 2 gives a
// quarter of the way to End_Color.
vec4 Particle_Effect::Color_At(const Particle& p) const {
    return glm::mix(Start_Color, End_Color, std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f));
}

}  // namespace engine
