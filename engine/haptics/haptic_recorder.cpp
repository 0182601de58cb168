/*
 * Keeps the latest requests in a ring that overwrites its oldest entry once full, while the
 * running total goes on counting the overwritten ones too.
 */
#include "engine/haptics/haptic_recorder.h"

#include <algorithm>

namespace engine {

void Haptic_Recorder::On_Request(const Haptic_Request& r) {
    ring_[next_] = {r.Kind, r.Fallback_Vibration, r.Rumble_Controllers, r.Host, r.Controller_Id};
    next_ = (next_ + 1) % Capacity;
    size_ = std::min(size_ + 1, Capacity);
    ++total_;
}

std::vector<Haptic_Request_Record> Haptic_Recorder::Requests() const {
    std::vector<Haptic_Request_Record> out;
    out.reserve(size_);
    // With a full ring of 256 and next_ at 3, reading starts at slot 3, the oldest; adding
    // Capacity first keeps the unsigned subtraction from going below zero.
    for (std::size_t i = 0; i < size_; ++i) out.push_back(ring_[(next_ + Capacity - size_ + i) % Capacity]);
    return out;
}

int Haptic_Recorder::Count(Haptic_Kind kind) const {
    int n = 0;
    for (std::size_t i = 0; i < size_; ++i)
        if (ring_[(next_ + Capacity - size_ + i) % Capacity].Kind == kind) ++n;
    return n;
}

void Haptic_Recorder::Clear() {
    next_ = size_ = total_ = 0;
    pulses_ = 0;
}

}  // namespace engine
