#pragma once
// The camera anchor under the runner: puts the main camera at the follow view when the level
// starts and then keeps it behind the runner, smoothing only the sideways (world x) motion.
// The camera follows a share of the character's steering, and it is pushed sideways as far as
// it takes to keep the character and its label wholly in the picture, whatever the screen's
// aspect and however quickly the finger flicks.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Mesh_Renderer;
class Object;
class UI_Canvas;
}  // namespace engine

class CameraFollow_Control : public engine::Component {
  public:
    float smoothTime = 0.3f;                  // seconds
    engine::Camera* Follow_Camera = nullptr;  // a pose placed in the scene
    // What is kept in the picture: the character, with its meshes and world-space canvases.
    engine::Object* Keep_In_View = nullptr;
    float Follow_Share = 0.0f;  // of the character's sideways offset from the track's centre
    float Edge_Margin = 0.0f;   // share of the picture's half width kept clear at either side

    // One follow step; the runner calls it every frame it walks.
    void Camera_Follow();

    void Reflect(engine::Fields& f) override;
    void Start() override;

  private:
    float Target_X() const;
    // The x nearest to `at.x` at which a camera at `at` shows all of Keep_In_View.
    float Keep_In_Picture(const engine::Camera& camera, engine::vec3 at);

    float xVelocity = 0.0f;
    engine::vec3 Rest_Position{0.0f};  // the anchor's own place under the runner, unshaken
    std::vector<engine::Ref<engine::Mesh_Renderer>> Framed_Meshes;
    std::vector<engine::Ref<engine::UI_Canvas>> Framed_Canvases;
};
