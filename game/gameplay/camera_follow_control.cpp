#include "game/gameplay/camera_follow_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_canvas.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"

ENGINE_REGISTER_COMPONENT(CameraFollow_Control);

void CameraFollow_Control::Reflect(engine::Fields& f) {
    f.Field("smoothTime", smoothTime)
        .Field("Follow_Camera", Follow_Camera)
        .Field("Keep_In_View", Keep_In_View, engine::Required)
        .Field("Follow_Share", Follow_Share)
        .Field("Edge_Margin", Edge_Margin);
}

void CameraFollow_Control::Start() {
    Rest_Position = Transform().Local_Position();
    if (Keep_In_View) {
        // Inactive ones too: the later stages' models and the hats show during the run.
        std::vector<engine::Mesh_Renderer*> meshes;
        std::vector<engine::UI_Canvas*> canvases;
        Keep_In_View->Get_Components_In_Children(meshes, true);
        Keep_In_View->Get_Components_In_Children(canvases, true);
        Framed_Meshes.assign(meshes.begin(), meshes.end());
        Framed_Canvases.clear();
        for (engine::UI_Canvas* c : canvases)
            if (c->World_Space()) Framed_Canvases.emplace_back(c);
    }
    // At once rather than in a glide: the level's first frame is already the runner's view, not
    // the home screen's pose looking past the start of the road.
    if (Quorv::Camera_Control) Quorv::Camera_Control->Set_Selected_Camera(Follow_Camera, 0.0f);
}

float CameraFollow_Control::Target_X() const {
    const engine::Transform& anchor = Transform();
    const engine::Transform* runner = anchor.Parent();
    if (!runner) return anchor.Position().x;
    // Behind the runner itself: the anchor, behind it in its turned frame, would swing the view
    // sideways on every bend. What moves the anchor from its place (a shake) still counts.
    const float shaken = anchor.Position().x - runner->Transform_Point(Rest_Position).x;
    float x = runner->Position().x + shaken;
    if (Keep_In_View) x += Follow_Share * (Keep_In_View->Transform().Position().x - runner->Position().x);
    return x;
}

void CameraFollow_Control::Camera_Follow() {
    if (!Quorv::Camera_Control || !Quorv::Camera_Control->Camera) return;
    engine::Camera& main = *Quorv::Camera_Control->Camera;
    engine::Transform& camera = main.Transform();
    const engine::vec3 anchor = Transform().Position();
    const float current = camera.Position().x;
    const float target = Target_X();
    const float dt = World().Time().Delta_Time;

    // Critically damped smoothing with no speed limit.
    const float s = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / s;
    const float k = omega * dt;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float c = current - target;
    const float t = (xVelocity + omega * c) * dt;
    xVelocity = (xVelocity - omega * t) * e;
    float x = target + (c + t) * e;
    if ((target > current) == (x > target)) {
        x = target;
        xVelocity = 0.0f;
    }
    x = Keep_In_Picture(main, engine::vec3(x, anchor.y, anchor.z));
    camera.Set_Position(engine::vec3(x, anchor.y, anchor.z));
}

float CameraFollow_Control::Keep_In_Picture(const engine::Camera& camera, engine::vec3 at) {
    const engine::Screen* screen = World().Get_System<engine::Screen>();
    if (!Keep_In_View || !screen || screen->Width <= 0 || screen->Height <= 0) return at.x;
    const float aspect = static_cast<float>(screen->Width) / static_cast<float>(screen->Height);
    // The side planes of the picture narrowed by the margin: x = ±k z in the camera's frame.
    const float k = std::clamp(1.0f - Edge_Margin, 0.05f, 1.0f) / camera.Projection_Matrix(aspect)[0][0];
    const float slant = std::sqrt(1.0f + k * k);
    const engine::quat to_view = glm::inverse(camera.Transform().Rotation());
    const engine::vec3 a = to_view * engine::vec3(1.0f, 0.0f, 0.0f);  // a step along world x, seen

    // Moving the camera by d along world x keeps a sphere (centre v in the camera's frame,
    // radius r) inside a side plane while  -v.x + d a.x + k (v.z - d a.z) >= r slant  (right)
    // and  v.x - d a.x + k (v.z - d a.z) >= r slant  (left): one bound on d each.
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    const auto bound = [&](float coefficient, float least) {  // coefficient × d >= least
        if (coefficient > 1e-4f) lo = std::max(lo, least / coefficient);
        if (coefficient < -1e-4f) hi = std::min(hi, least / coefficient);
    };
    const auto keep = [&](engine::vec3 centre, float radius) {
        const engine::vec3 v = to_view * (centre - at);
        if (v.z <= radius) return;  // at or behind the eye: no side to keep it on
        const float need = radius * slant;
        bound(a.x - k * a.z, need + v.x - k * v.z);
        bound(-(a.x + k * a.z), need - v.x - k * v.z);
    };
    for (const auto& ref : Framed_Meshes) {
        engine::Mesh_Renderer* mesh = ref.Get();
        if (!mesh || !mesh->Is_Live()) continue;
        const auto& source = mesh->Mesh_Source();
        if (!source) continue;
        const glm::mat4 m = mesh->Transform().World_From_Local();
        const engine::vec3 scale = glm::abs(mesh->Transform().Lossy_Scale());
        keep(engine::vec3(m * engine::vec4(source->Bounds_Center, 1.0f)),
             source->Bounds_Radius * std::max({scale.x, scale.y, scale.z}));
    }
    for (const auto& ref : Framed_Canvases) {
        const engine::UI_Canvas* canvas = ref.Get();
        if (!canvas || !canvas->Is_Live()) continue;
        const glm::mat4 m = canvas->World_From_Canvas();
        const engine::vec2 size = glm::max(canvas->Reference_Resolution, engine::vec2(0.0f));
        for (const engine::vec2 corner :
             {engine::vec2(0.0f), engine::vec2(size.x, 0.0f), engine::vec2(0.0f, size.y), size})
            keep(engine::vec3(m * engine::vec4(corner, 0.0f, 1.0f)), 0.0f);
    }
    if (lo > hi) return at.x + 0.5f * (lo + hi);  // wider than the picture: centred on it
    return at.x + std::clamp(0.0f, lo, hi);
}
