#pragma once
// One multiplier zone of the finish line: its coefficient (set by FinishLine_Controller) and
// the materials it may flash to when the knocked-away enemy flies through it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
struct Material;
}

class Final_Multipler : public engine::Component {
  public:
    int Multipler_Coefficient = 0;
    // Material files for the Mesh_Renderer on this object ("materials/Zone_Gold.json").
    std::vector<engine::Resource_Path> Materials;

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Check_Data(engine::Data_Check& check) const override;

    // On every entry, repeated ones too.
    void Enter_MultiplerZone();

  private:
    void Animate_Multipler();
    void Change_MultiplerZone_Color();
    int Select_Random_Material() const;

    // Materials resolved at creation, entry by entry; null where a file could not be read.
    std::vector<const engine::Material*> Loaded_Materials;
    // A new entry replaces the running punch and starts from the pad's own size: punches on
    // top of each other start from a mid-swing scale and leave the pad far off its size.
    engine::Tween Punch;
    engine::vec3 Rest_Scale{1.0f};
};
