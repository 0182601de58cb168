#pragma once
// Root of a screen-space UI tree. The canvas covers the screen; its size in canvas
// units follows Reference_Resolution: the scale (pixels per unit) blends, in log
// space, the width ratio (Match_Width_Or_Height 0) and the height ratio (1).
// Canvases with a higher Sort_Order are drawn and hit-tested on top.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Camera;

// Screen space covers the screen; world space draws the canvas as a rectangle in the 3D
// scene at its object's transform (one canvas unit is one local unit), seen by World_Camera.
enum class Canvas_Render_Mode { Screen_Space, World_Space };
std::span<const std::string_view> Enum_Names(Canvas_Render_Mode);

class UI_Canvas : public Component {
  public:
    vec2 Reference_Resolution{1080.0f, 1920.0f};
    float Match_Width_Or_Height = 0.5f;
    int Sort_Order = 0;
    Canvas_Render_Mode Render_Mode = Canvas_Render_Mode::Screen_Space;
    Camera* World_Camera = nullptr;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Destroy() override;
    void On_Enable() override;
    void On_Disable() override;

    // For the World's current screen size.
    void Set_World_Space(Camera* camera);

    float Scale_Factor() const;
    vec2 Size() const;
    // For a given screen size in pixels.
    float Scale_Factor(vec2 screen) const;
    vec2 Size(vec2 screen) const { return screen / Scale_Factor(screen); }

    // Pixels (top-left origin) to canvas units (bottom-left origin) and back.
    vec2 Screen_To_Canvas(vec2 pixel) const;
    vec2 Canvas_To_Screen(vec2 canvas_point) const;
    // Screen pixels per canvas unit applied to a pixel delta (flips y).
    vec2 Screen_Delta_To_Canvas(vec2 pixel_delta) const;
};

}  // namespace engine
