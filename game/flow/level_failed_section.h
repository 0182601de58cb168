#pragma once
// After a lost level: shows the failed screen; its next button goes back home, so the same
// level is played again.
#include "game/flow/section.h"

class Level_Failed_Section : public Section {
  public:
    void Start_Section() override;
    // Hides the failed screen.
    void End_Section() override;

  private:
    void Next_Clicked();
};
