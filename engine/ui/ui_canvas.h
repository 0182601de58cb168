#pragma once
// Root of a UI tree. A screen-space canvas covers the screen; its size in canvas units follows
// Reference_Resolution: the scale (pixels per unit) blends, in log space, the width ratio
// (Match_Width_Or_Height 0) and the height ratio (1). Canvases with a higher Sort_Order are
// drawn and hit-tested on top.
//
// A world-space canvas is a rectangle of Reference_Resolution canvas units in the 3D scene,
// one unit per local unit of its object (the object's scale sets its size), with its
// Rect_Transform's Pivot at the object's origin. It faces its object's +Z: seen from that
// side (an object turned to look at the camera) it reads the right way round, so canvas x
// runs along the object's -X. It is drawn depth-tested after the opaque meshes, takes no
// touches and ignores clip rectangles.
#include <glm/mat4x4.hpp>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Camera;

enum class Canvas_Render_Mode { Screen_Space, World_Space };
std::span<const std::string_view> Enum_Names(Canvas_Render_Mode);

class UI_Canvas : public Component {
  public:
    vec2 Reference_Resolution{1080.0f, 1920.0f};
    float Match_Width_Or_Height = 0.5f;
    int Sort_Order = 0;
    Canvas_Render_Mode Render_Mode = Canvas_Render_Mode::Screen_Space;
    // The camera the canvas is meant for (null: the main one). Drawing always uses the camera
    // that draws the frame; this is kept as a weak reference since cameras come and go.
    Ref<Camera> World_Camera;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Destroy() override;
    void On_Enable() override;
    void On_Disable() override;

    void Set_World_Space(Camera* camera);
    bool World_Space() const { return Render_Mode == Canvas_Render_Mode::World_Space; }
    // Canvas units to world space (world-space canvases).
    glm::mat4 World_From_Canvas() const;

    // For the World's current screen size (1 and Reference_Resolution in world space).

    float Scale_Factor() const;
    vec2 Size() const;
    // For a given screen size in pixels.
    float Scale_Factor(vec2 screen) const;
    vec2 Size(vec2 screen) const;

    // Pixels (top-left origin) to canvas units (bottom-left origin) and back.
    vec2 Screen_To_Canvas(vec2 pixel) const;
    vec2 Canvas_To_Screen(vec2 canvas_point) const;
    // Screen pixels per canvas unit applied to a pixel delta (flips y).
    vec2 Screen_Delta_To_Canvas(vec2 pixel_delta) const;
};

}  // namespace engine
