#pragma once
// The bar in the evolution pop-up: its fill is the progress towards the next stage, its
// text the stage's name.
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class UI_Image;
class UI_Text;
}  // namespace engine

class Evolve_Bar : public engine::Component {
  public:
    engine::UI_Image* Progress_Fill = nullptr;
    engine::UI_Text* Evolve_Name_Text = nullptr;

    // Shows the bar empty.
    void Show();
    void Hide();
    void Set_Progress(float ratio);
    void Set_Name(std::string_view evolve_name);

    void Reflect(engine::Fields& f) override;
};
