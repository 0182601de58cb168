#pragma once
// Plays keyframed clips on the child transforms of its object, by state name. The states
// and clips come from a data file under assets/; an unknown state name logs one line and
// changes nothing.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
  public:
    std::string Controller;     // resource path under assets/, e.g. "animations/Runner.json"
    std::string Default_State;  // played when the animator starts; empty plays nothing

    void Reflect(Fields& f) override;
    void Awake() override;

    void Play(std::string_view state);
    bool Has_State(std::string_view state) const;
    std::string_view Current_State() const;
};

}  // namespace engine
