/*
 * Brings the main camera to the follow view at the start, then sets its position from this object
 * on each Camera_Follow call: x through a damped spring, y and z directly. The spring's speed is
 * kept in xVelocity between calls.
 */
#include "game/gameplay/camera_follow_control.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"

ENGINE_REGISTER_COMPONENT(CameraFollow_Control);

void CameraFollow_Control::Reflect(engine::Fields& f) {
    f.Field("smoothTime", smoothTime).Field("Follow_Camera", Follow_Camera);
}

void CameraFollow_Control::Start() {
    if (Quorv::Camera_Control) Quorv::Camera_Control->Set_Selected_Camera(Follow_Camera, 0.5f);
}

void CameraFollow_Control::Camera_Follow() {
    if (!Quorv::Camera_Control || !Quorv::Camera_Control->Camera) return;
    engine::Transform& camera = Quorv::Camera_Control->Camera->Transform();
    const engine::vec3 anchor = Transform().Position();
    const float current = camera.Position().x;
    const float target = anchor.x;
    const float dt = World().Time().Delta_Time;

    // Critically damped smoothing with no speed limit.
    const float s = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / s;
    const float k = omega * dt;
    // Approximates exp(-k): with smoothTime 0.3 and dt 0.03, omega is about 6.67, k is 0.2 and e
    // about 0.819.
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float c = current - target;
    const float t = (xVelocity + omega * c) * dt;
    xVelocity = (xVelocity - omega * t) * e;
    float x = target + (c + t) * e;
    // True when the step has passed the target: going from 0 towards 1, an x of 1.02 is cut back
    // to 1 and the speed dropped, so the camera does not swing back.
    if ((target > current) == (x > target)) {
        x = target;
        xVelocity = 0.0f;
    }
    camera.Set_Position(engine::vec3(x, anchor.y, anchor.z));
}
