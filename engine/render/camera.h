#pragma once
// A camera on an object: looks along the object's +Z with +Y up. Of the live cameras in the
// main scene, the one with the highest depth draws the view (on a tie, the first in the tree).
// Behind everything it clears to Clear_Color, or with Draw_Sky to a sky that runs from
// Sky_Horizon at the horizon (and below) to Sky_Top straight up. Meshes fade into fog from
// Fog_Start to Fog_End units away (none while Fog_End is not past Fog_Start); the fog takes
// the horizon's colour, or the clear colour without a sky.
//
// Field_Of_View is the vertical view. With Fit_Width_Aspect set (a width / height such as
// 0.5625 for 9:16), a screen narrower than that widens the vertical view instead, so that the
// horizontal view stays what it is at that aspect: a tall phone sees more above and below,
// never less to the sides.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// The vertical view (degrees) drawn on a screen of `aspect` (width / height) by a camera whose
// vertical view is field_of_view, widened as Fit_Width_Aspect says (0: never widened).
float Fitted_Field_Of_View(float field_of_view, float fit_width_aspect, float aspect);

class Camera : public Component {
  public:
    float Field_Of_View = 60.0f;    // vertical, degrees
    float Fit_Width_Aspect = 0.0f;  // 0: the vertical view holds at every aspect
    float Near_Clip = 0.1f;
    float Far_Clip = 500.0f;
    vec4 Clear_Color{0.45f, 0.75f, 1.0f, 1.0f};
    int Depth = 0;
    bool Draw_Sky = false;
    vec3 Sky_Top{0.22f, 0.52f, 0.95f};
    vec3 Sky_Horizon{0.78f, 0.9f, 1.0f};
    float Fog_Start = 0.0f;
    float Fog_End = 0.0f;

    vec3 Fog_Color() const { return Draw_Sky ? Sky_Horizon : vec3(Clear_Color); }
    bool Fog_On() const { return Fog_End > Fog_Start; }

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;
    static Camera* Main(engine::World& world);
    glm::mat4 View_Matrix() const;
    // The vertical view drawn on a screen of that aspect (width / height), degrees.
    float Field_Of_View_At(float aspect) const;
    glm::mat4 Projection_Matrix(float aspect) const;
};

}  // namespace engine
