#pragma once
// Haptic feedback: a request names a kind of pattern and how to play it; the World's
// haptics backend turns the pattern into timed pulses (rumble on attached game
// controllers, a recorder in tests, nothing on a machine with neither). A pattern's later
// pulses belong to the request's host component and are dropped once it is switched off.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/system.h"

namespace engine {

class Component;

enum class Haptic_Kind : std::uint8_t { Light_Impact, Medium_Impact, Heavy_Impact, Success, Failure };
std::string_view Haptic_Kind_Name(Haptic_Kind kind);

struct Haptic_Request {
    Haptic_Kind Kind = Haptic_Kind::Medium_Impact;
    // Play one plain buzz where the pattern cannot be played. No backend here lacks
    // patterns, so it only matters to the recorder.
    bool Fallback_Vibration = false;
    bool Rumble_Controllers = true;
    const Component* Host = nullptr;  // none: the pattern always runs to its end
    int Controller_Id = -1;           // -1: every attached controller
};

// One buzz of a pattern: motor strengths 0..1, how long, and when after the request.
struct Haptic_Pulse {
    float Delay = 0.0f;  // real seconds
    float Low = 0.0f;
    float High = 0.0f;
    float Duration = 0.0f;  // seconds
};

std::span<const Haptic_Pulse> Haptic_Pattern(Haptic_Kind kind);

// The backend that plays nothing; subclasses rumble or record.
class Haptics : public System {
  public:
    // The World's backend (one that plays nothing stands in, with an error, when none was added).
    static Haptics& Of(World& world);

    // Nothing, not even the request, while the player has vibration off.
    void Play(const Haptic_Request& request);
    // The player's vibration switch; turning it off also drops the pulses still to come.
    void Set_Enabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Pulses whose time has come are played here, by real time.
    void End_Frame(World& world) override;
    std::size_t Pending_Pulses() const { return pending_count_; }

  protected:
    virtual void On_Request(const Haptic_Request&) {}
    virtual void Rumble(const Haptic_Pulse&, int /*controller_id*/) {}

  private:
    struct Pending {
        Haptic_Pulse Pulse;
        double Due = 0.0;
        int Controller_Id = -1;
        const Component* Host = nullptr;
        std::shared_ptr<Life> Host_Life;
    };
    static constexpr std::size_t Max_Pending = 32;
    bool Host_Gone(const Pending& p) const;

    std::array<Pending, Max_Pending> pending_{};
    std::size_t pending_count_ = 0;
    double now_ = 0.0;  // real seconds seen by this backend
    bool enabled_ = true;
};

}  // namespace engine
