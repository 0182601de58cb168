#pragma once
// Holds a window's loop to a frame-rate cap. A swap that waits for the display paces the loop by
// itself, but a driver can accept vsync and still return at once; so the loop is always held to
// the cap, by the frame's deadline rather than by its length, and the sleep is nothing when the
// display already waited.
#include <chrono>

namespace engine {

class Frame_Pacer {
  public:
    using Clock = std::chrono::steady_clock;

    // How long to sleep after the frame that ended at now, for frames_per_second (0 or less: no
    // cap, no sleep). Deadlines follow on from each other, so the rate holds on average even when
    // sleeps overshoot; a frame that ends at (or within a millisecond of) its deadline starts them
    // again from now, so the display's own beat is followed and a hitch brings no rush to catch up.
    Clock::duration Wait_After_Frame(Clock::time_point now, int frames_per_second);

  private:
    Clock::time_point deadline_{};
    int cap_ = 0;
};

}  // namespace engine
