#include "engine/render/sprite_renderer.h"

#include "engine/core/component_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Sprite_Renderer);

void Sprite_Renderer::Reflect(Fields& f) {
    f.Field("Sprite", Sprite).Field("Color", Color).Field("Size", Size);
}

void Sprite_Renderer::On_Enable() {}
void Sprite_Renderer::On_Disable() {}

void Sprite_Renderer::Set_Sprite(const Resource_Path& sprite) {
    Sprite = sprite;
}

}  // namespace engine
