#include "engine/render/sprite_renderer.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/resource_file.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Sprite_Renderer);

void Sprite_Renderer::Reflect(Fields& f) {
    f.Field("Sprite", Sprite).Field("Color", Color).Field("Size", Size);
}

void Sprite_Renderer::Awake() {
    Set_Sprite(Sprite);
}

void Sprite_Renderer::On_Enable() {
    Render_Scene::Of(World()).Add(this);
}
void Sprite_Renderer::On_Disable() {
    Render_Scene::Of(World()).Remove(this);
}

void Sprite_Renderer::Set_Sprite(const Resource_Path& sprite) {
    Sprite = sprite;
    if (sprite.Empty()) {
        image_.reset();
        loaded_path_.clear();
        return;
    }
    if (loaded_path_ == sprite.Path) return;  // loaded, or already said to be unreadable
    loaded_path_ = sprite.Path;
    image_.reset();
    // Scene data cannot get here with such a path; game code could.
    if (Resource_Path_Escapes(sprite.Path)) {
        Log::Error("Sprite_Renderer on \"" + Game_Object().Path() + "\": sprite \"" + sprite.Path +
                   "\" must stay inside the assets folder");
        return;
    }
    // Shared with the UI's images; a file that cannot be read is logged there, once per path.
    image_ = UI_System::Of(World()).Load_Sprite(sprite);
}

}  // namespace engine
