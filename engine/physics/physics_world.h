#pragma once
// The World's physics: one Bullet dynamics world, stepped in the engine's fixed step,
// with a layer matrix that says which layers meet. Trigger enter and exit events are
// gathered in the step and delivered after it in a stable order; a handler may destroy
// objects or disable colliders without disturbing the delivery.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"

namespace engine {

class World;

class Physics_World : public System {
  public:
    static Physics_World& Of(World& world);

    void Set_Gravity(vec3 gravity);
    vec3 Gravity() const;
    // Layer 0 is "Default". Every pair of layers meets until told otherwise.
    int Layer_Index(std::string_view name) const;  // -1 when unknown
    void Set_Layers(std::vector<std::string> names);
    void Set_Layers_Meet(std::string_view a, std::string_view b, bool meet);
    bool Layers_Meet(int a, int b) const;

    size_t Body_Count() const;
    size_t Collider_Count() const;
};

}  // namespace engine
