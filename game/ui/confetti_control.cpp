#include "game/ui/confetti_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"

ENGINE_REGISTER_COMPONENT(Confetti_Control);

namespace {
// Metres ahead of the camera and below its centre: the burst rises through the lower half of the view.
constexpr float View_Distance = 6.0f;
constexpr float View_Drop = 2.5f;
}  // namespace

void Confetti_Control::Reflect(engine::Fields& f) {
    f.Field("Confetti_Particles", Confetti_Particles);
}

void Confetti_Control::Play_Confetti() {
    if (!Confetti_Particles) return;
    Place_In_View();
    Confetti_Particles->Clear();
    Confetti_Particles->Play();
}

void Confetti_Control::Place_In_View() {
    const engine::Camera* camera = engine::Camera::Main(World());
    if (!camera) return;
    const engine::Transform& view = camera->Transform();
    engine::Transform& effect = Confetti_Particles->Transform();
    const engine::vec3 at = view.Position() + view.Forward() * View_Distance - view.Up() * View_Drop;
    effect.Set_Position(at);
    // The effect emits along its +Z: point that at the camera's up.
    effect.Look_At(at + view.Up(), view.Forward());
}
