#pragma once
// The camera anchor under the runner: brings the main camera to the follow view when the
// level starts and then keeps it on the anchor, smoothing only the sideways (world x) motion.
#include "engine/core/component.h"

namespace engine {
class Camera;
}

class CameraFollow_Control : public engine::Component {
  public:
    float smoothTime = 0.3f;                  // seconds
    engine::Camera* Follow_Camera = nullptr;  // a pose placed in the scene

    // One follow step; the runner calls it every frame it walks.
    void Camera_Follow();

    void Reflect(engine::Fields& f) override;
    void Start() override;

  private:
    float xVelocity = 0.0f;
};
