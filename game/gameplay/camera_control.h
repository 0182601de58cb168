#pragma once
// Owns the main camera for the whole run: glides it between poses (cameras placed in scenes
// only for their position, rotation and field of view) and shakes the object it follows.
// The home view looks at the home stage, far from every level: going there, or from there to a
// level's view, is a cut, since the way between would sweep through whatever lies on it.
// It also gives the camera the sky and fog of the environment it looks at (Level_Environment).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/gameplay/level_environment.h"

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
    void Late_Update() override;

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

    // Live environments list themselves; the nearest to the camera gives it its look.
    void Add_Environment(Level_Environment* environment);
    void Remove_Environment(Level_Environment* environment);
    // The look the main scene gave the camera, worn where no environment is live.
    const Camera_Look& Own_Look() const { return own_look_; }

  private:
    void Take_Look();
    void Animate_Camera(engine::Camera* target, float duration);
    void Shake_Ended();

    std::vector<Level_Environment*> environments_;
    Camera_Look own_look_;
};
