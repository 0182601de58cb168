#pragma once
// The haptics backend of tests and headless runs: keeps every request and counts the
// pulses played, in a fixed ring so a long run does not grow it.
#include <array>
#include <string>
#include <vector>

#include "engine/haptics/haptics.h"

namespace engine {

struct Haptic_Request_Record {
    Haptic_Kind Kind;
    bool Fallback_Vibration;
    bool Rumble_Controllers;
    const Component* Host;
    int Controller_Id;
};

class Haptic_Recorder : public Haptics {
  public:
    static constexpr std::size_t Capacity = 256;

    // The kept requests, oldest first.
    std::vector<Haptic_Request_Record> Requests() const;
    int Count(Haptic_Kind kind) const;
    std::size_t Total_Requests() const { return total_; }
    int Pulses_Played() const { return pulses_; }
    void Clear();

  protected:
    void On_Request(const Haptic_Request& request) override;
    void Rumble(const Haptic_Pulse&, int) override { ++pulses_; }

  private:
    std::array<Haptic_Request_Record, Capacity> ring_{};
    std::size_t next_ = 0;
    std::size_t size_ = 0;
    std::size_t total_ = 0;
    int pulses_ = 0;
};

}  // namespace engine
