#pragma once
// A camera on an object: looks along the object's +Z with +Y up. Of the live cameras in the
// main scene, the one with the highest depth draws the view (on a tie, the first in the tree).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera : public Component {
  public:
    float Field_Of_View = 60.0f;  // vertical, degrees
    float Near_Clip = 0.1f;
    float Far_Clip = 500.0f;
    vec4 Clear_Color{0.45f, 0.75f, 1.0f, 1.0f};
    int Depth = 0;

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    static Camera* Main(engine::World& world);
    glm::mat4 View_Matrix() const;
    glm::mat4 Projection_Matrix(float aspect) const;
};

}  // namespace engine
