#pragma once
// The coin picture before a centred line of coins ("(coin) 40 Coin earned", "(coin) 500"): on the
// text's object, with the icon a child of it anchored at its middle. Showing it puts the icon
// just left of the written line and moves the text right by half the icon, so the pair stays
// centred where the text stood.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {
class Rect_Transform;
class UI_Text;
}  // namespace engine

class Coin_Tag : public engine::Component {
  public:
    engine::Rect_Transform* Icon = nullptr;
    float Gap = 18.0f;  // canvas units between the icon and the text

    // Call after the text is written: laid out from its width now. Hidden, the text goes back.
    void Show(bool shown);

    void Awake() override;
    void Reflect(engine::Fields& f) override;

  private:
    engine::vec2 rest_{0.0f};
};
