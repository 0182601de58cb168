#pragma once
// Where the game is, as the sky and fog show it: a level's (or the home stage's) look for the
// main camera. Of the live environments, Camera_Control gives the main camera the look of the one
// nearest it, so the home stage far from every level keeps its own look behind the menus while
// a level is still loaded, and a view of the level shows the level's. With none live the camera
// has the look the main scene gave it. The level's sun is its own Directional_Light, picked the
// same way by the renderer.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}
class Camera_Control;

// The part of a camera that says where it is: sky and fog.
struct Camera_Look {
    bool Draw_Sky = false;
    engine::vec3 Sky_Top{0.0f};
    engine::vec3 Sky_Horizon{0.0f};
    float Fog_Start = 0.0f;
    float Fog_End = 0.0f;

    static Camera_Look Of(const engine::Camera& camera);
    void Apply_To(engine::Camera& camera) const;
};

class Level_Environment : public engine::Component {
  public:
    // Unset (below 0) is a data problem: a level without a look would show the last one's.
    engine::vec3 Sky_Top{-1.0f};
    engine::vec3 Sky_Horizon{-1.0f};  // also the fog's colour
    float Fog_Start = -1.0f;
    float Fog_End = -1.0f;

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void On_Enable() override;
    void On_Disable() override;

    Camera_Look Look() const;

  private:
    engine::Ref<Camera_Control> cameras_;
};
