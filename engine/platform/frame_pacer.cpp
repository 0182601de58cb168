#include "engine/platform/frame_pacer.h"

namespace engine {

namespace {
constexpr std::chrono::microseconds Display_Slack{1000};
}  // namespace

Frame_Pacer::Clock::duration Frame_Pacer::Wait_After_Frame(Clock::time_point now, int frames_per_second) {
    if (frames_per_second <= 0) {
        cap_ = 0;
        return Clock::duration::zero();
    }
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second));
    // The first frame, or a new cap: deadlines count from this frame.
    if (cap_ != frames_per_second || deadline_ == Clock::time_point{}) {
        cap_ = frames_per_second;
        deadline_ = now;
        return Clock::duration::zero();
    }
    deadline_ += interval;
    // A wait this short means the display paced the frame (or the loop is a little behind):
    // following the display's beat keeps a sleep from landing just past its next refresh.
    if (deadline_ < now + Display_Slack) {
        deadline_ = now;
        return Clock::duration::zero();
    }
    return deadline_ - now;
}

}  // namespace engine
