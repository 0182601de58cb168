#pragma once
// The row of multiplier zones after the duel: numbers them 1, 2, 3, ... in hierarchy order
// and shows on each zone's first Sprite_Renderer the label of the same rank from the
// "Brandvex_Multiplier" folder; a zone past the last label shows none.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"

class Final_Multipler;

// Under the assets folder, beside the UI sprites.
inline constexpr std::string_view Multiplier_Sprite_Folder = "sprites/Brandvex_Multiplier";

class FinishLine_Controller : public engine::Component {
  public:
    std::vector<Final_Multipler*> Final_Multiplers;
    // The label sprites in natural name order.
    std::vector<engine::Resource_Path> spriteArray;

    void Awake() override;
    void Check_Data(engine::Data_Check& check) const override;

  private:
    void Set_Multiplers();
};
