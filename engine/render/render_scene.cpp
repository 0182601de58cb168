#include "engine/render/render_scene.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

Render_Scene::Render_Scene() {
    meshes_.reserve(512);
    particles_.reserve(64);
    lights_.reserve(4);
    cameras_.reserve(4);
    sprites_.reserve(64);
}

template <class T>
void Render_Scene::Push(std::vector<T*>& v, T* item) {
    item->render_slot_ = v.size();
    v.push_back(item);
}
template <class T>
void Render_Scene::Erase(std::vector<T*>& v, T* item) {
    size_t i = item->render_slot_;
    if (i >= v.size() || v[i] != item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        i = static_cast<size_t>(it - v.begin());
    }
    v[i] = v.back();
    v[i]->render_slot_ = i;
    v.pop_back();
}

Render_Scene& Render_Scene::Of(World& world) {
    if (Render_Scene* s = world.Get_System<Render_Scene>()) return *s;
    return world.Stand_In_System<Render_Scene>("Render_Scene");
}

void Render_Scene::Add(Mesh_Renderer* m) {
    Push(meshes_, m);
}
void Render_Scene::Add(Particle_Effect* p) {
    Push(particles_, p);
}
void Render_Scene::Add(Directional_Light* l) {
    Push(lights_, l);
}
void Render_Scene::Add(Sprite_Renderer* s) {
    Push(sprites_, s);
}
void Render_Scene::Remove(Sprite_Renderer* s) {
    Erase(sprites_, s);
}
void Render_Scene::Remove(Mesh_Renderer* m) {
    Erase(meshes_, m);
}
void Render_Scene::Remove(Particle_Effect* p) {
    Erase(particles_, p);
}
void Render_Scene::Remove(Directional_Light* l) {
    Erase(lights_, l);
}
const Directional_Light* Render_Scene::Light_For(vec3 eye) const {
    const Directional_Light* best = nullptr;
    float best_distance = 0.0f;
    for (const Directional_Light* l : lights_) {
        if (!l->Is_Live()) continue;
        const float d = glm::distance(l->Transform().Position(), eye);
        if (!best || d < best_distance) {
            best = l;
            best_distance = d;
        }
    }
    return best;
}

void Render_Scene::Remove(Camera* c) {
    auto it = std::find(cameras_.begin(), cameras_.end(), c);
    if (it == cameras_.end()) return;
    *it = cameras_.back();
    cameras_.pop_back();
}

}  // namespace engine
