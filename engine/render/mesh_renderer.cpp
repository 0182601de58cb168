/*
 * Ties a mesh, its colours and an optional material asset to the world's Render_Scene. Awake
 * copies the material over the component's own colours, and enabling or disabling adds or removes
 * the component in the scene's list. Drawing code then asks Mesh_Source for the geometry, custom
 * or built in.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/render_scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Mesh_Renderer);

void Mesh_Renderer::Reflect(Fields& f) {
    f.Field("Mesh", Mesh)
        .Field("Base_Color", Base_Color)
        .Field("Emission", Emission)
        .Field("Unlit", Unlit)
        .Field("Material", Material);
}

void Mesh_Renderer::Set_Material(const engine::Material& material) {
    Base_Color = material.Base_Color;
    Emission = material.Emission;
    Unlit = material.Unlit;
}

void Mesh_Renderer::Awake() {
    if (Material.Empty()) return;
    std::string error;
    if (const engine::Material* m = Material_Library::Of(World()).Get(Material, error)) {
        Set_Material(*m);
        return;
    }
    // Said in the checker's words, so the line reads like the load error it stands for.
    Data_Check said;
    said.Problem(*this, "Material", error);
    Log::Error(said.Problems().front().Text());
}

void Mesh_Renderer::Check_Data(Data_Check& check) const {
    if (Material.Empty()) return;
    std::string error;
    if (!Material_Library::Of(World()).Get(Material, error)) check.Problem(*this, "Material", error);
}

void Mesh_Renderer::On_Enable() {
    Render_Scene::Of(World()).Add(this);
}
void Mesh_Renderer::On_Disable() {
    Render_Scene::Of(World()).Remove(this);
}

void Mesh_Renderer::Set_Mesh(std::shared_ptr<const Mesh_Data> mesh) {
    // Held by shared ownership, so the caller may drop its own pointer.
    custom_ = std::move(mesh);
    Mesh = Mesh_Kind::Custom;
}

const std::shared_ptr<const Mesh_Data>& Mesh_Renderer::Mesh_Source() {
    if (Mesh == Mesh_Kind::Custom) return custom_;
    // builtin_kind_ starts at Custom, which never reaches this test, so the first built-in request
    // fetches. After that Box again returns the cached pointer, while a change from Box to Sphere
    // fetches once more.
    if (builtin_kind_ != Mesh) {
        builtin_ = Builtin_Mesh(Mesh);
        builtin_kind_ = Mesh;
    }
    return builtin_;
}

}  // namespace engine
