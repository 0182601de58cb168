/*
 * Turns each step's touching pairs into enter and exit events. Begin_Step comes before the step's
 * Add calls and End_Step after them. Events pile up until Clear_Events.
 */
#include "engine/physics/trigger_pairs.h"

#include <algorithm>

namespace engine {

Trigger_Pairs::Trigger_Pairs() {
    pairs_.reserve(256);
    current_.reserve(256);
    events_.reserve(256);
}

void Trigger_Pairs::Add(int a, std::uint32_t seq_a, int b, std::uint32_t seq_b) {
    // Either argument order gives one key: Add(7, 5, 2, 3) stores 3 high, 5 low, A = 2, B = 7.
    if (seq_a < seq_b)
        current_.push_back({(std::uint64_t(seq_a) << 32) | seq_b, a, b});
    else
        current_.push_back({(std::uint64_t(seq_b) << 32) | seq_a, b, a});
}

void Trigger_Pairs::End_Step() {
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.Key < y.Key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.Key == y.Key; }),
                   current_.end());
    const auto event = [](const Pair& p, bool enter) {
        return Trigger_Event{p.A, p.B, std::uint32_t(p.Key >> 32), std::uint32_t(p.Key & 0xffffffffu), enter};
    };
    // Merges two sorted, duplicate-free lists: old keys {1, 4} against new {4, 6} give exit 1,
    // then enter 6.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].Key < current_[j].Key)) {
            events_.push_back(event(pairs_[i++], false));
        } else if (i == pairs_.size() || current_[j].Key < pairs_[i].Key) {
            events_.push_back(event(current_[j++], true));
        } else {
            ++i;
            ++j;
        }
    }
    pairs_.swap(current_);
}

void Trigger_Pairs::Drop(int slot, std::uint32_t seq) {
    std::erase_if(pairs_, [&](const Pair& p) {
        // The join number must match too, as a slot can be reused.
        return (p.A == slot && p.Key >> 32 == seq) || (p.B == slot && (p.Key & 0xffffffffu) == seq);
    });
}

}  // namespace engine
