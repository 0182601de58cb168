#pragma once
// A screen-level stage of the game's flow (loader, home, game, results, unlock). There is
// no state machine: a section that is done ends itself and starts the next one, found
// through Quorv::Section_Control.
#include "engine/core/component.h"

class Section : public engine::Component {
  public:
    virtual void Start_Section() = 0;
    virtual void End_Section() = 0;
};
