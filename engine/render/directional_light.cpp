/*
 * Joins its World's Render_Scene when enabled and leaves it when disabled, handing over a bare
 * pointer, so each Add needs its Remove. The direction is read from the transform on every call,
 * not stored.
 */
#include "engine/render/directional_light.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Directional_Light);

void Directional_Light::Reflect(Fields& f) {
    f.Field("Color", Color).Field("Intensity", Intensity).Field("Ambient_Color", Ambient_Color);
}

void Directional_Light::On_Enable() {
    Render_Scene::Of(World()).Add(this);
}
void Directional_Light::On_Disable() {
    Render_Scene::Of(World()).Remove(this);
}
vec3 Directional_Light::Direction() const {
    return Transform().Forward();
}

}  // namespace engine
