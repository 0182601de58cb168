#pragma once
// The first section: covers the screen at once, reads the save, and a tenth of a second
// later uncovers the screen and starts the home section (without waiting for the fade).
#include "engine/core/routine.h"
#include "game/flow/section.h"

class Loader_Section : public Section {
  public:
    void Start_Section() override;
    // Starts the timed hand-over to the home section.
    void End_Section() override;

  private:
    engine::Routine Hide_Loader();
};
