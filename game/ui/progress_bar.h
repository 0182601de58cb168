#pragma once
// The level progress bar of the HUD: a filled image whose fill amount (0 to 1) is the share
// of the track already run. The fill direction is the image's own, set in the scene.
#include "engine/core/component.h"

namespace engine {
class UI_Image;
}

class Progress_Bar : public engine::Component {
  public:
    engine::UI_Image* Progress_Fill = nullptr;

    // Always starts the bar empty.
    void Show();
    void Hide();
    void Set_Progress(float ratio);

    void Reflect(engine::Fields& f) override;
};
