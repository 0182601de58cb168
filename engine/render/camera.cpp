#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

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

Camera* Camera::Main(engine::World& world) {
    Camera* best = nullptr;
    std::vector<Camera*> found;
    for (Scene_Handle s : {world.Main_Scene()}) {
        for (Object* root : world.Root_Objects(s)) root->Get_Components_In_Children(found);
    }
    for (Camera* c : found)
        if (c->Is_Live() && (!best || c->Depth > best->Depth)) best = c;
    return best;
}

glm::mat4 Camera::View_Matrix() const {
    // Our forward is +Z with +X right; GL's eye looks down -Z with +X right, so flip Z only.
    // The flip mirrors handedness: front faces wind clockwise on screen.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), vec3(1.0f, 1.0f, -1.0f));
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), Transform().Position()) * glm::mat4_cast(Transform().Rotation());
    return flip * glm::inverse(pose);
}

glm::mat4 Camera::Projection_Matrix(float aspect) const {
    return glm::perspective(glm::radians(Field_Of_View), aspect, Near_Clip, Far_Clip);
}

}  // namespace engine
