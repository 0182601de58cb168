#include "engine/render/render_scene.h"

#include "engine/core/world.h"

namespace engine {

Render_Scene& Render_Scene::Of(World& world) {
    if (Render_Scene* s = world.Get_System<Render_Scene>()) return *s;
    Render_Scene& s = world.Add_System<Render_Scene>();
    s.meshes_.reserve(512);
    s.particles_.reserve(64);
    s.lights_.reserve(4);
    return s;
}

}  // namespace engine
