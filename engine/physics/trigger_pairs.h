#pragma once
// The trigger pairs touching after each physics step, kept sorted, and the enter and exit
// events that come from comparing one step's pairs with the last. A volume is named by its
// slot and its join number, which is never reused, so an event names exactly the volumes
// that made it even when a slot has been taken again. Nothing allocates once the arrays
// have grown.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Trigger_Event {
    int A, B;  // slots; A joined first
    std::uint32_t Seq_A, Seq_B;
    bool Enter;
};

class Trigger_Pairs {
  public:
    Trigger_Pairs();

    void Begin_Step() { current_.clear(); }
    // A touching pair seen in this step; the same pair may be added many times.
    void Add(int a, std::uint32_t seq_a, int b, std::uint32_t seq_b);
    // Compares with the last step: exits and enters in order of the pairs' join numbers.
    void End_Step();
    const std::vector<Trigger_Event>& Events() const { return events_; }
    void Clear_Events() { events_.clear(); }

    // The volume left: its pairs go without an event.
    void Drop(int slot, std::uint32_t seq);
    size_t Size() const { return pairs_.size(); }

  private:
    struct Pair {
        std::uint64_t Key;  // the older join number high, so pairs sort by the older volume first
        int A, B;
    };
    std::vector<Pair> pairs_;  // after the last step, by key
    std::vector<Pair> current_;
    std::vector<Trigger_Event> events_;
};

}  // namespace engine
