#pragma once
// Draws a sprite as a textured quad in the 3D scene: Size local units across, centred on
// its object, in the object's local XY plane and read the right way round from its +z side
// (as a world-space canvas is). Tinted by Color; drawn blended after the opaque meshes and
// depth-tested, unlit. A sprite path that cannot be read draws nothing and logs once.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

class Sprite_Renderer : public Component {
  public:
    Resource_Path Sprite;  // under the assets folder, e.g. "sprites/Brandvex_Multiplier/x1.png"
    vec4 Color{1.0f};
    vec2 Size{1.0f, 1.0f};

    void Reflect(Fields& f) override;
    void On_Enable() override;
    void On_Disable() override;

    // An empty path draws nothing.
    void Set_Sprite(const Resource_Path& sprite);

  private:
    friend class Render_Scene;
    size_t render_slot_ = 0;
};

}  // namespace engine
