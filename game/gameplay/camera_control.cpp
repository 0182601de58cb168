/*
 * Moves one rendering camera to a requested pose, either with tweens or at once, and refreshes its
 * look every late update. Glides go through Animate_Camera, which turns to Cut_To when the pose is
 * too far away. Position and rotation are tweened on the camera's transform and field of view on
 * the camera itself, so stopping or finishing a glide has to address both targets.
 */
#include "game/gameplay/camera_control.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"

ENGINE_REGISTER_COMPONENT(Camera_Control);

void Camera_Control::Reflect(engine::Fields& f) {
    f.Field("Camera", Camera).Field("Home_Camera", Home_Camera).Field("Game_Camera", Game_Camera);
}

void Camera_Control::Awake() {
    engine::Tweens::Init(World());
    // Copied before the first Late_Update can write an environment's look onto the camera, because
    // Take_Look returns to this copy when the list is empty.
    if (Camera) own_look_ = Camera_Look::Of(*Camera);
    // A level's and the home stage's, and a level coming in while the last goes.
    environments_.reserve(4);
}

void Camera_Control::Late_Update() {
    Take_Look();
}

void Camera_Control::Add_Environment(Level_Environment* environment) {
    // A repeated add keeps a single entry. The list holds plain pointers that Take_Look follows
    // every frame, so an environment must be removed before it is destroyed.
    if (std::find(environments_.begin(), environments_.end(), environment) == environments_.end())
        environments_.push_back(environment);
}

void Camera_Control::Remove_Environment(Level_Environment* environment) {
    std::erase(environments_, environment);
}

void Camera_Control::Take_Look() {
    if (!Camera) return;
    const engine::vec3 eye = Camera->Transform().Position();
    const Level_Environment* nearest = nullptr;
    float nearest_distance = 0.0f;
    for (const Level_Environment* e : environments_) {
        const float d = glm::distance(e->Transform().Position(), eye);
        // The comparison is strict, so on a tie the environment added first wins: with distances
        // 40, 12 and 12 the second entry is taken.
        if (!nearest || d < nearest_distance) {
            nearest = e;
            nearest_distance = d;
        }
    }
    (nearest ? nearest->Look() : own_look_).Apply_To(*Camera);
}

void Camera_Control::Set_Home_Camera() {
    if (Home_Camera) Cut_To(*Home_Camera);
}

void Camera_Control::Set_Game_Camera() {
    Animate_Camera(Game_Camera, 0.5f);
}

void Camera_Control::Set_Selected_Camera(engine::Camera* selected_Camera, float duration) {
    Animate_Camera(selected_Camera, duration);
}

void Camera_Control::Cut_To(const engine::Camera& pose) {
    Cut_To(pose.Transform().Position(), pose.Transform().Rotation(), pose.Field_Of_View);
}

void Camera_Control::Cut_To(engine::vec3 position, engine::quat rotation, float field_of_view) {
    if (!Camera) return;
    engine::Tweens tweens = engine::Tweens::Of(World());
    // Both kills come before the pose is written; a glide left running would pull the camera away
    // from it again on a later frame.
    tweens.Kill(Camera->Transform());
    tweens.Kill(*Camera);
    Camera->Transform().Set_Position(position);
    Camera->Transform().Set_Rotation(rotation);
    Camera->Field_Of_View = field_of_view;
    // A cut to another place draws this frame, so it takes that place's look now.
    Take_Look();
}

void Camera_Control::Finish_Glides() {
    if (!Camera) return;
    engine::Tweens tweens = engine::Tweens::Of(World());
    tweens.Kill(Camera->Transform(), true);
    tweens.Kill(*Camera, true);
}

void Camera_Control::Shake_GameCamera(engine::Transform* shake_transform) {
    if (gameShaking || !shake_transform) return;
    gameShaking = true;
    // Cleared however the shake ends: a shaken object unloaded with its level must not block
    // every later shake.
    engine::Tweens::Of(World())
        .Shake_Position(*shake_transform, 0.5f, engine::vec3(0.25f), 10, 90.0f, true)
        .On_Kill(engine::Bind<&Camera_Control::Shake_Ended>(this));
}

void Camera_Control::Shake_Ended() {
    gameShaking = false;
}

void Camera_Control::Animate_Camera(engine::Camera* target, float duration) {
    if (!Camera || !target) return;
    // The limit itself still glides: at 300 units the camera moves over the duration, at 301 it
    // cuts and the duration is ignored.
    if (glm::distance(Camera->Transform().Position(), target->Transform().Position()) > Max_Glide_Distance) {
        Cut_To(*target);
        return;
    }
    engine::Tweens tweens = engine::Tweens::Of(World());
    engine::Transform& view = Camera->Transform();
    const engine::Transform& pose = target->Transform();
    // All three tweens start at time zero with the same duration, so the view shifts, turns and
    // zooms as one motion.
    tweens.Sequence()
        .Insert(0.0f, tweens.Field_Of_View(*Camera, target->Field_Of_View, duration))
        .Insert(0.0f, tweens.Move(view, pose.Position(), duration))
        .Insert(0.0f, tweens.Rotate(view, pose.Euler_Angles(), duration))
        .Play();
}
