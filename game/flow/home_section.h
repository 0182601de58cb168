#pragma once
// Shows the home screen and the home camera; when the screen reports play (its own
// one-second automatic press or the play button), hands over to the game section.
#include "game/flow/section.h"

class Home_Section : public Section {
  public:
    void Start_Section() override;
    void End_Section() override;

  private:
    void On_Play_Clicked();
    // The automatic press and a button press can both arrive; only the first one plays.
    bool Running = false;
};
