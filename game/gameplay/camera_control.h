#pragma once
// Owns the main camera for the whole run: glides it between poses (cameras placed in scenes
// only for their position, rotation and field of view) and shakes the object it follows.
// The home view looks at the home stage, far from every level: going there, or from there to a
// level's view, is a cut, since the way between would sweep through whatever lies on it.
#include "engine/core/component.h"
#include "engine/core/math.h"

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

    // A cut to the home view.
    void Set_Home_Camera();
    void Set_Game_Camera();
    void Set_Selected_Camera(engine::Camera* selected_Camera, float duration);
    // At once, stopping any glide still running.
    void Cut_To(const engine::Camera& pose);
    void Cut_To(engine::vec3 position, engine::quat rotation, float field_of_view);
    // Glides still running jump to their ends.
    void Finish_Glides();
    // A glide longer than this is a cut.
    static constexpr float Max_Glide_Distance = 300.0f;

    // One shake at a time: a call while one runs is ignored.
    void Shake_GameCamera(engine::Transform* shake_transform);

  private:
    void Animate_Camera(engine::Camera* target, float duration);
    void Shake_Ended();
};
