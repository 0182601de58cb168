#pragma once
// Fades and gates a whole UI subtree: its alpha multiplies every graphic below;
// Interactable off disables the buttons below; Blocks_Raycasts off lets touches pass
// through every graphic below as if they were not there.
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {

class UI_Canvas_Group : public Component {
  public:
    bool Interactable = true;
    bool Blocks_Raycasts = true;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Destroy() override;

    // Kept in 0..1.
    float Alpha() const;
    void Set_Alpha(float alpha);

    // Whether every canvas group from this object up allows interaction.
    static bool Interactable_At(const Object& object);

  private:
    float alpha_ = 1.0f;
};

}  // namespace engine
