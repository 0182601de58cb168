#pragma once
// Draws a mesh at its object's transform in one flat colour material: lit by the
// directional light and the ambient, or unlit; emission is added on top. A base colour
// with alpha below 1 is drawn blended after the opaque meshes.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/render/mesh_data.h"

namespace engine {

struct Material;

class Mesh_Renderer : public Component {
  public:
    Mesh_Kind Mesh = Mesh_Kind::Box;
    // A material asset; when set, it replaces Base_Color, Emission and Unlit at load. A file
    // that is missing fails the scene's load; one that cannot be read or parsed logs a line
    // naming the scene file, the object and the field, leaves the renderer's own colour, and
    // is reported by Check_Data (so the level checker and the run's start stop on it).
    Resource_Path Material;
    vec4 Base_Color{1.0f};
    vec3 Emission{0.0f};
    bool Unlit = false;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Enable() override;
    void On_Disable() override;
    void Check_Data(Data_Check& check) const override;

    // Draws with the material's colour, emission and lighting from now on.
    void Set_Material(const engine::Material& material);
    // A mesh built by game code; sets Mesh to Custom. Null draws nothing.
    void Set_Mesh(std::shared_ptr<const Mesh_Data> mesh);
    // The custom mesh, or the built-in one for Mesh.
    const std::shared_ptr<const Mesh_Data>& Mesh_Source();

  private:
    std::shared_ptr<const Mesh_Data> custom_;
    std::shared_ptr<const Mesh_Data> builtin_;
    Mesh_Kind builtin_kind_ = Mesh_Kind::Custom;
    friend class Render_Scene;
    size_t render_slot_ = 0;
};

}  // namespace engine
