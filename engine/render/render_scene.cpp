/*
 * Keeps unordered lists of renderers, effects, lights and cameras, and holds the listed effects'
 * live particles under one limit. The lists own nothing, so an item must be removed before it is
 * destroyed. Except for cameras, each item stores its own index, which Push sets and Erase
 * repairs, so removal rarely needs a search. Make_Particle_Room reaches into the effects' pools
 * and lowers their live counts directly.
 */
#include "engine/render/render_scene.h"

#include <algorithm>
#include <cstddef>
#include <functional>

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
    particle_ages_.reserve(Max_Live_Particles);
}

size_t Render_Scene::Live_Particle_Count() const {
    size_t total = 0;
    for (const Particle_Effect* p : particles_) total += p->live_;
    return total;
}

void Render_Scene::Make_Particle_Room(size_t incoming) {
    const size_t total = Live_Particle_Count();
    if (total + incoming <= Max_Live_Particles) return;
    // At least a sixteenth of the limit goes at once, so a full scene does not repeat this scan at
    // each emission: were the limit 1600, with 1590 live and 20 incoming, 100 would go rather than
    // 10.
    const size_t drop =
        std::min(total, std::max(total + incoming - Max_Live_Particles, Max_Live_Particles / 16));
    if (drop == 0) return;
    particle_ages_.clear();
    for (const Particle_Effect* p : particles_)
        for (size_t i = 0; i < p->live_; ++i) particle_ages_.push_back(p->pool_[i].Age);
    std::nth_element(particle_ages_.begin(), particle_ages_.begin() + static_cast<std::ptrdiff_t>(drop - 1),
                     particle_ages_.end(), std::greater<>());
    const float threshold = particle_ages_[drop - 1];
    size_t older = 0;
    for (const float age : particle_ages_) older += age > threshold ? 1 : 0;
    // Ages 5, 3, 3, 3, 1 with drop 2 give threshold 3 and one older, so one of the three tied goes
    // too; dropping every age of 3 or more would remove four.
    size_t ties = drop - older;  // of the particles exactly at the threshold, as many as still due
    for (Particle_Effect* p : particles_) {
        for (size_t i = 0; i < p->live_;) {
            const float age = p->pool_[i].Age;
            const bool tie = age == threshold && ties > 0;
            if (age > threshold || tie) {
                ties -= tie ? 1 : 0;
                p->pool_[i] = p->pool_[--p->live_];
                continue;
            }
            ++i;
        }
    }
}

template <class T>
void Render_Scene::Push(std::vector<T*>& v, T* item) {
    item->render_slot_ = v.size();
    v.push_back(item);
}
template <class T>
void Render_Scene::Erase(std::vector<T*>& v, T* item) {
    // The stored index is checked before use; if it does not match, a search takes over, and an
    // item not in the list changes nothing.
    size_t i = item->render_slot_;
    if (i >= v.size() || v[i] != item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        i = static_cast<size_t>(it - v.begin());
    }
    // Erasing A from A, B, C leaves C, B, so C must be given its new index 0.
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
// Picks the live light nearest to eye; at equal distances the earlier in the list wins, and null
// means none is live.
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
