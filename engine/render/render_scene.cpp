#include "engine/render/render_scene.h"

#include "engine/core/world.h"

namespace engine {

Render_Scene::Render_Scene() {
    meshes_.reserve(512);
    particles_.reserve(64);
    lights_.reserve(4);
    cameras_.reserve(4);
}

Render_Scene& Render_Scene::Of(World& world) {
    if (Render_Scene* s = world.Get_System<Render_Scene>()) return *s;
    return world.Stand_In_System<Render_Scene>("Render_Scene");
}

}  // namespace engine
