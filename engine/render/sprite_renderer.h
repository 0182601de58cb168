#pragma once
// Draws a sprite as a textured quad in the 3D scene: Size local units across, centred on
// its object, in the object's local XY plane and read the right way round from its +z side
// (as a world-space canvas is: the image's left edge is at local +X). Tinted by Color; drawn
// blended after the opaque and see-through meshes, far to near, depth-tested without writing
// depth (so overlapping labels blend in order and hide nothing behind their clear parts),
// unlit. The image is read when the path is set (at load), once per path through the UI's
// sprite cache; a sprite path that cannot be read draws nothing and logs once.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

struct Image_Data;

class Sprite_Renderer : public Component {
  public:
    Resource_Path Sprite;  // under the assets folder, e.g. "sprites/Brandvex_Multiplier/x1.png"
    vec4 Color{1.0f};
    vec2 Size{1.0f, 1.0f};

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Enable() override;
    void On_Disable() override;

    // An empty path draws nothing.
    void Set_Sprite(const Resource_Path& sprite);
    // The loaded image; null while there is none to draw.
    const Image_Data* Sprite_Image() const { return image_.get(); }

  private:
    std::shared_ptr<const Image_Data> image_;
    std::string loaded_path_;
    friend class Render_Scene;
    size_t render_slot_ = 0;
};

}  // namespace engine
