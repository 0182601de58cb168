#pragma once
// A window onto the home stage: a UI rect on a panel (the home screen, the shop) in which the
// stage's runner shows. As the panel opens, the stage shows, the pose View is placed so that the
// runner fills the rect, and the main camera cuts to it; the canvases under the panel, which would
// show through the window, are not drawn until it closes. With Return_View the camera goes back to
// the view it had when the panel closes (the shop opened over a result screen returns to the level).
// A screen of a new size is framed again.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class UI_Canvas;
}  // namespace engine
class Home_Stage;

class Stage_Window : public engine::Component {
  public:
    Home_Stage* Stage = nullptr;
    engine::Camera* View = nullptr;
    bool Return_View = false;
    std::vector<engine::UI_Canvas*> Covered_Canvases;

    void Reflect(engine::Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    void Late_Update() override;

  private:
    void Frame(bool cut);

    engine::vec2 framed_for_{0.0f};
    bool returning_ = false;
    engine::vec3 return_position_{0.0f};
    engine::quat return_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float return_field_of_view_ = 60.0f;
};
