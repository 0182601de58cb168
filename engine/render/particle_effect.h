#pragma once
// A particle emitter: particles leave the object along its forward (+Z) inside a cone,
// live in world space (or the object's own, by Space), fall with gravity and fade from the
// start to the end colour.
// Simulated on game time after the frame's updates, so slow motion slows it; drawn as
// camera-facing discs. Storage is made up front for Max_Particles.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// World: particles are left behind where they were emitted (smoke, sparks). Local: they
// live in the object's own space and are drawn through its transform, so they move, turn
// and stretch with it (a beam whose length follows its object's z scale). In Local, Speed is
// in local units per second from the local origin along local +Z, and gravity is the world's
// down turned into the object's axes as each step begins (unscaled: local units per second^2).
// The drawn discs keep Size world units across either way.
enum class Simulation_Space { World, Local };
std::span<const std::string_view> Enum_Names(Simulation_Space);

struct Particle {
    vec3 Position{0.0f};
    vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
};

class Particle_Effect : public Component {
  public:
    bool Play_On_Start = true;
    float Rate = 10.0f;     // particles per second while emitting
    int Burst = 0;          // particles at once on Play
    float Duration = 0.0f;  // seconds of emission after Play; 0 emits until stopped
    float Lifetime = 1.0f;
    float Speed = 2.0f;
    float Spread = 25.0f;  // half-angle of the cone, degrees
    float Size = 0.2f;     // world units across
    vec4 Start_Color{1.0f};
    vec4 End_Color{1.0f, 1.0f, 1.0f, 0.0f};
    float Gravity = 0.0f;     // multiples of 9.81 m/s^2 downwards
    int Max_Particles = 100;  // storage is resized only when this changes
    Simulation_Space Space = Simulation_Space::World;

    void Reflect(Fields& f) override;
    void Awake() override;
    void Start() override;
    void On_Enable() override;
    void On_Disable() override;
    void Late_Update() override;

    // Emits the burst and starts emitting.
    void Play();
    // Stops emitting; live particles run out their lives.
    void Stop();
    // Removes the live particles.
    void Clear();
    void Set_Emitting(bool on) { emitting_ = on; }
    bool Emitting() const { return emitting_; }
    // Emitting, or particles still alive.
    bool Is_Playing() const { return emitting_ || live_ > 0; }
    int Live_Count() const { return static_cast<int>(live_); }
    std::span<const Particle> Live_Particles() const { return {pool_.data(), live_}; }
    // Advances by dt seconds; Late_Update calls it with the frame's game time.
    void Simulate(float dt);
    vec4 Color_At(const Particle& p) const;
    // Where particle positions are drawn from: identity in World space, the object's current
    // world matrix in Local, so a move of the object shows in the same frame.
    glm::mat4 Draw_Matrix() const;

  private:
    void Emit(int count);
    void Fit_Pool();
    float Random01();

    std::vector<Particle> pool_;
    size_t live_ = 0;
    bool emitting_ = false;
    float emit_debt_ = 0.0f;
    float played_for_ = 0.0f;
    std::uint32_t rng_ = 1;
    friend class Render_Scene;
    size_t render_slot_ = 0;
};

}  // namespace engine
