#pragma once
// Owns the main camera for the whole run: glides it between poses (cameras placed in scenes
// only for their position, rotation and field of view) and shakes the object it follows.
#include "engine/core/component.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class Camera_Control : public engine::Component {
  public:
    engine::Camera* Camera = nullptr;  // the only camera that renders
    engine::Camera* Home_Camera = nullptr;
    engine::Camera* Game_Camera = nullptr;
    bool gameShaking = false;

    void Reflect(engine::Fields& f) override;
    void Awake() override;

    void Set_Home_Camera();
    void Set_Game_Camera();
    void Set_Selected_Camera(engine::Camera* selected_Camera, float duration);
    // One shake at a time: a call while one runs is ignored.
    void Shake_GameCamera(engine::Transform* shake_transform);

  private:
    void Animate_Camera(engine::Camera* target, float duration);
    void Shake_Ended();
};
