#pragma once
// Haptics in a phone's browser: each pulse becomes a buzz of the Vibration API where the
// browser has one (navigator.vibrate). It has no strength, only a length, so a pulse with
// either motor on buzzes for its duration and a silent one is skipped.
#include "engine/haptics/haptics.h"

namespace engine {

// How long the page buzzes for a pulse, in whole milliseconds (0: not at all).
int Vibration_Milliseconds(const Haptic_Pulse& pulse);

class Web_Vibration_Haptics : public Haptics {
  protected:
    void Rumble(const Haptic_Pulse& pulse, int controller_id) override;
    // Asks the browser to buzz; nothing outside the browser.
    virtual void Vibrate(int milliseconds);
};

}  // namespace engine
