#pragma once
// The drawable things of a World, kept up to date by the components themselves as they
// are enabled and disabled, so drawing never walks the object tree.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/material.h"

namespace engine {

class Mesh_Renderer;
class Particle_Effect;
class Sprite_Renderer;
class Directional_Light;
class Camera;

class Render_Scene : public System {
  public:
    Render_Scene();
    // The World's list (a stand-in, with an error, when none was added).
    static Render_Scene& Of(World& world);

    const std::vector<Mesh_Renderer*>& Meshes() const { return meshes_; }
    const std::vector<Particle_Effect*>& Particles() const { return particles_; }
    const std::vector<Sprite_Renderer*>& Sprites() const { return sprites_; }
    const std::vector<Directional_Light*>& Lights() const { return lights_; }
    // The sun of the view from eye: of the live lights, the one whose object is nearest, so a
    // stage far from the levels keeps its own sun while a level's lights the level. Null: none.
    const Directional_Light* Light_For(vec3 eye) const;
    // Live cameras, in no particular order (Camera::Main picks one).
    const std::vector<Camera*>& Cameras() const { return cameras_; }

    // Each item remembers its place, so removing one (a level of them going at once) does not
    // search the list; the last entry fills the gap.
    void Add(Mesh_Renderer* m);
    void Add(Particle_Effect* p);
    void Add(Directional_Light* l);
    void Add(Sprite_Renderer* s);
    void Remove(Mesh_Renderer* m);
    void Remove(Particle_Effect* p);
    void Remove(Directional_Light* l);
    void Remove(Sprite_Renderer* s);
    // Cameras are few; they are found by search.
    void Add(Camera* c) { cameras_.push_back(c); }
    void Remove(Camera* c);

    // Live particles across all listed effects are held to this. Every collected item plays an
    // effect of its own, so the count grows with what a level lays out; 20,000 discs (640 KB of
    // particles, 80,000 vertices) is far above what a shipped level shows at once and still
    // drawn in a phone's frame.
    static constexpr size_t Max_Live_Particles = 20000;
    size_t Live_Particle_Count() const;
    // Drops the oldest live particles of the listed effects until `incoming` more fit the cap.
    // It takes a sixteenth of the cap at least, so an effect emitting every frame at the cap
    // does not sort the ages each frame; those are the particles nearest their end.
    void Make_Particle_Room(size_t incoming);

    // The World's material assets (Material_Library::Of).
    Material_Library& Materials() { return materials_; }

  private:
    template <class T>
    static void Push(std::vector<T*>& v, T* item);
    template <class T>
    static void Erase(std::vector<T*>& v, T* item);

    std::vector<Mesh_Renderer*> meshes_;
    std::vector<Particle_Effect*> particles_;
    std::vector<Directional_Light*> lights_;
    std::vector<Camera*> cameras_;
    std::vector<Sprite_Renderer*> sprites_;
    Material_Library materials_;
    std::vector<float> particle_ages_;  // scratch for Make_Particle_Room, sized at creation
};

}  // namespace engine
