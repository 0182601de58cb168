#pragma once
// Holder of the tutorial hints. Timed hides go through the bootstrap's delayed call and
// are never cancelled: a later show does not stop a pending hide.
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {
class Object;
}
class Tap_Tutorial_Element;

class Tutorial_Elements : public engine::Component {
  public:
    engine::Object* Swipe_Freely = nullptr;
    engine::Object* Drag_Drop = nullptr;
    ::Tap_Tutorial_Element* Tap_Tutorial_Element = nullptr;

    void Show_Swipe_Freely();
    void Hide_Swipe_Freely();
    // Shows the hint now and hides it delay seconds of scaled time later.
    void Show_AutoHide_Swipe_Freely(float delay);
    void Show_Drag_Drop();
    void Hide_Drag_Drop();

    void Reflect(engine::Fields& f) override;
};
