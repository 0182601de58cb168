#pragma once
// After a won level: shows the completed screen; its next button leads to the unlock section.
#include "game/flow/section.h"

class Level_Complete_Section : public Section {
  public:
    void Start_Section() override;
    // Hides the completed screen.
    void End_Section() override;

  private:
    void Next_Clicked();
};
