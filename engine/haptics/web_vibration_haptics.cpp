/*
 * Turns a haptic pulse into a whole number of milliseconds and has the browser vibrate for that
 * long.
 */
#include "engine/haptics/web_vibration_haptics.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

int Vibration_Milliseconds(const Haptic_Pulse& pulse) {
    // Both tests are negated so that a NaN duration gives 0 too.
    if (!(std::max(pulse.Low, pulse.High) > 0.0f) || !(pulse.Duration > 0.0f)) return 0;
    // A browser ignores very long patterns; no pulse here comes near a second.
    return static_cast<int>(std::lround(std::min(pulse.Duration, 1.0f) * 1000.0f));
}

void Web_Vibration_Haptics::Rumble(const Haptic_Pulse& pulse, int) {
    // A pulse under half a millisecond rounds to 0 and is dropped: vibrate(0) would stop a running
    // buzz.
    if (const int ms = Vibration_Milliseconds(pulse); ms > 0) Vibrate(ms);
}

void Web_Vibration_Haptics::Vibrate([[maybe_unused]] int milliseconds) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        milliseconds);
#endif
}

}  // namespace engine
