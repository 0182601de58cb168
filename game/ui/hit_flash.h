#pragma once
// A brief wash of colour over the screen when a trap hits: at full strength at once, gone after
// Fade_Time. The strength is the image's own colour (its alpha); at rest it draws nothing.
#include "engine/core/component.h"

namespace engine {
class UI_Image;
}

class Hit_Flash : public engine::Component {
  public:
    engine::UI_Image* Flash_Image = nullptr;  // covers the screen, takes no touches
    float Fade_Time = 0.25f;                  // seconds of game time

    void Flash();
    bool Showing() const;

    void Reflect(engine::Fields& f) override;
    void Awake() override;
};
