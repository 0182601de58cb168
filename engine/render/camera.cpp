/*
 * Supplies the camera for a world and the matrices to draw with. Enabled cameras add themselves to
 * the world's Render_Scene, and Main scans that list for the highest Depth, using Comes_First and
 * its tree helpers to settle a tie. View_Matrix places the world before the chosen camera;
 * Projection_Matrix takes its angle from Fitted_Field_Of_View, which widens it on narrow screens.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

void Camera::Reflect(Fields& f) {
    f.Field("Field_Of_View", Field_Of_View)
        .Field("Fit_Width_Aspect", Fit_Width_Aspect)
        .Field("Near_Clip", Near_Clip)
        .Field("Far_Clip", Far_Clip)
        .Field("Clear_Color", Clear_Color)
        .Field("Depth", Depth)
        .Field("Draw_Sky", Draw_Sky)
        .Field("Sky_Top", Sky_Top)
        .Field("Sky_Horizon", Sky_Horizon)
        .Field("Fog_Start", Fog_Start)
        .Field("Fog_End", Fog_End);
}

// Live cameras are listed with the render scene, so picking one each frame walks a few
// cameras, not the tree.
void Camera::On_Enable() {
    Render_Scene::Of(World()).Add(this);
}
void Camera::On_Disable() {
    Render_Scene::Of(World()).Remove(this);
}

namespace {
const Object* Parent_Of(const Object& o) {
    const engine::Transform* p = o.Transform().Parent();
    return p ? &p->Owner() : nullptr;
}

int Depth_Of(const Object& o) {
    int depth = 0;
    for (const Object* p = Parent_Of(o); p; p = Parent_Of(*p)) ++depth;
    return depth;
}

template <class T, class U>
long Index_In(const std::vector<T>& list, const U* item, const auto& key) {
    for (size_t i = 0; i < list.size(); ++i)
        if (key(list[i]) == item) return static_cast<long>(i);
    return -1;
}

// The tree order the draw has always used: depth first from the scene's roots, an object's own
// components before its children's.
bool Comes_First(const Camera& a, const Camera& b) {
    const Object* x = &a.Game_Object();
    const Object* y = &b.Game_Object();
    if (x == y) {
        const auto component = [](const std::unique_ptr<Component>& c) -> const Component* {
            return c.get();
        };
        return Index_In(x->Components(), &a, component) < Index_In(x->Components(), &b, component);
    }
    int dx = Depth_Of(*x);
    int dy = Depth_Of(*y);
    // Lifts the deeper object to the other's level. Meeting it on the way means the other is an
    // ancestor, whose components come before everything below it.
    for (; dx > dy; --dx) {
        x = Parent_Of(*x);
        if (x == y) return false;  // b's object holds a's
    }
    for (; dy > dx; --dy) {
        y = Parent_Of(*y);
        if (y == x) return true;
    }
    // Both climb until they are siblings. Two roots both have a null parent, so the loop ends
    // there at the latest and Root_Index decides.
    while (Parent_Of(*x) != Parent_Of(*y)) {
        x = Parent_Of(*x);
        y = Parent_Of(*y);
    }
    if (const Object* p = Parent_Of(*x)) {
        const auto owner = [](const engine::Transform* t) -> const Object* { return &t->Owner(); };
        const auto& children = p->Transform().Children();
        return Index_In(children, x, owner) < Index_In(children, y, owner);
    }
    return x->Scene_World().Root_Index(*x) < y->Scene_World().Root_Index(*y);
}
}  // namespace

Camera* Camera::Main(engine::World& world) {
    const Render_Scene* scene = world.Get_System<Render_Scene>();
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (Camera* cam : scene->Cameras()) {
        if (!cam->Is_Live() || cam->Game_Object().Scene() != world.Main_Scene()) continue;
        // Comes_First walks the tree, so it runs only on equal depths. The result is null when no
        // camera qualifies.
        if (!best || cam->Depth > best->Depth || (cam->Depth == best->Depth && Comes_First(*cam, *best)))
            best = cam;
    }
    return best;
}

glm::mat4 Camera::View_Matrix() const {
    // Our forward is +Z with +X right; GL's eye looks down -Z with +X right, so flip Z only.
    // The flip mirrors handedness: front faces wind clockwise on screen.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), vec3(1.0f, 1.0f, -1.0f));
    // Scale is left out, so a scaled object does not stretch the view. A point 5 units ahead is at
    // z 5 after the inverse and at -5 after the flip.
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), Transform().Position()) * glm::mat4_cast(Transform().Rotation());
    return flip * glm::inverse(pose);
}

float Fitted_Field_Of_View(float field_of_view, float fit_width_aspect, float aspect) {
    // Written as negated tests so that NaN, like 0, leaves the angle alone.
    if (!(fit_width_aspect > 0.0f) || !(aspect > 0.0f) || aspect >= fit_width_aspect) return field_of_view;
    // The half-width is the half-height's tangent times the aspect, so scaling the tangent by fit
    // / aspect holds the width. For 60 degrees fitted to 0.5625 on an aspect of 0.45, 0.577
    // becomes 0.722 and the view about 71.6 degrees.
    const float half = std::tan(glm::radians(field_of_view) * 0.5f) * fit_width_aspect / aspect;
    return glm::degrees(2.0f * std::atan(half));
}

float Camera::Field_Of_View_At(float aspect) const {
    return Fitted_Field_Of_View(Field_Of_View, Fit_Width_Aspect, aspect);
}

glm::mat4 Camera::Projection_Matrix(float aspect) const {
    return glm::perspective(glm::radians(Field_Of_View_At(aspect)), aspect, Near_Clip, Far_Clip);
}

}  // namespace engine
