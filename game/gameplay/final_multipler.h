#pragma once
// One multiplier zone of the finish line: its coefficient (set by FinishLine_Controller) and
// the colours it may flash to when the knocked-away enemy flies through it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Final_Multipler : public engine::Component {
  public:
    int Multipler_Coefficient = 0;
    // Base colours for the Mesh_Renderer on this object.
    std::vector<engine::vec4> Materials;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;

    // On every entry, repeated ones too.
    void Enter_MultiplerZone();

  private:
    void Animate_Multipler();
    void Change_MultiplerZone_Color();
    int Select_Random_Material() const;
};
