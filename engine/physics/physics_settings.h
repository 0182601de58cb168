#pragma once
// The main scene's physics settings: the collision layers, the pairs of layers that do not
// meet ("A/B"), and gravity. Applied to the World's physics when the scene is created.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Physics_Settings : public Component {
  public:
    std::vector<std::string> Layers;  // "Default" comes first when not given
    std::vector<std::string> Ignore;  // "A/B": layers A and B do not meet
    vec3 Gravity{0.0f, -9.81f, 0.0f};

    void Reflect(Fields& f) override;
    void Awake() override;
    void Check_Data(Data_Check& check) const override;
};

}  // namespace engine
