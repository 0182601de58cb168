#pragma once
// A clickable element. On_Click is bound in the scene by name:
//   "On_Click": {"target": "@UI/Home", "method": "Play_Clicked"}
// A click (down and up on the button) calls it while the button is interactable and
// every canvas group above allows interaction. While pressed, the target graphic is
// tinted with Pressed_Color and the element shrinks to Pressed_Scale.
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class UI_Graphic;
class Rect_Transform;

class UI_Button : public Component,
                  public Pointer_Down_Handler,
                  public Pointer_Up_Handler,
                  public Pointer_Click_Handler {
  public:
    Action On_Click;
    bool Interactable = true;
    UI_Graphic* Target_Graphic = nullptr;  // the graphic on the same object when not set
    vec4 Pressed_Color{0.78f, 0.78f, 0.78f, 1.0f};
    vec4 Disabled_Color{0.78f, 0.78f, 0.78f, 0.5f};
    float Pressed_Scale = 0.95f;

    void Reflect(Fields& f) override;
    void Awake() override;
    void Late_Update() override;
    void On_Disable() override;

    bool Is_Interactable() const;
    bool Pressed() const { return pressed_; }
    // Calls On_Click as a click would (when interactable).
    void Click();

    void On_Pointer_Down(const Pointer_Data& data) override;
    void On_Pointer_Up(const Pointer_Data& data) override;
    void On_Pointer_Click(const Pointer_Data& data) override;

  private:
    void Apply_Look();
    Rect_Transform* rect_ = nullptr;
    std::shared_ptr<Life> target_life_;
    bool pressed_ = false;
};

}  // namespace engine
