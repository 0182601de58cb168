#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

void Camera::Reflect(Fields& f) {
    f.Field("Field_Of_View", Field_Of_View)
        .Field("Near_Clip", Near_Clip)
        .Field("Far_Clip", Far_Clip)
        .Field("Clear_Color", Clear_Color)
        .Field("Depth", Depth);
}

namespace {
// Walks without a list so picking the camera every frame allocates nothing.
void Find_Best(const Object& o, Camera*& best) {
    if (!o.Active_In_Hierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* cam = dynamic_cast<Camera*>(c.get());
            cam && cam->Is_Live() && (!best || cam->Depth > best->Depth))
            best = cam;
    for (const engine::Transform* child : o.Transform().Children()) Find_Best(child->Owner(), best);
}
}  // namespace

Camera* Camera::Main(engine::World& world) {
    Camera* best = nullptr;
    for (Object* root : world.Root_Objects(world.Main_Scene())) Find_Best(*root, best);
    return best;
}

glm::mat4 Camera::View_Matrix() const {
    // Our forward is +Z with +X right; GL's eye looks down -Z with +X right, so flip Z only.
    // The flip mirrors handedness: front faces wind clockwise on screen.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), vec3(1.0f, 1.0f, -1.0f));
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), Transform().Position()) * glm::mat4_cast(Transform().Rotation());
    return flip * glm::inverse(pose);
}

glm::mat4 Camera::Projection_Matrix(float aspect) const {
    return glm::perspective(glm::radians(Field_Of_View), aspect, Near_Clip, Far_Clip);
}

}  // namespace engine
