/*
 * Turns a haptic request into pulses spread over time. Play shows the request to On_Request, sends
 * pulses without a delay straight to Rumble and queues the others in a fixed array with a due
 * time. End_Frame advances now_, the clock those due times are measured on, and then plays, drops
 * or keeps each queued pulse.
 */
#include "engine/haptics/haptics.h"

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Impacts are single taps of rising strength; success rises in two steps, failure falls in three.
constexpr Haptic_Pulse Light[] = {{0.0f, 0.15f, 0.35f, 0.025f}};
constexpr Haptic_Pulse Medium[] = {{0.0f, 0.35f, 0.60f, 0.040f}};
constexpr Haptic_Pulse Heavy[] = {{0.0f, 0.80f, 1.00f, 0.060f}};
constexpr Haptic_Pulse Success[] = {{0.0f, 0.25f, 0.50f, 0.040f}, {0.12f, 0.60f, 0.90f, 0.070f}};
constexpr Haptic_Pulse Failure[] = {
    {0.0f, 0.70f, 0.90f, 0.060f}, {0.10f, 0.50f, 0.70f, 0.060f}, {0.20f, 0.30f, 0.50f, 0.090f}};

}  // namespace

std::string_view Haptic_Kind_Name(Haptic_Kind kind) {
    switch (kind) {
        case Haptic_Kind::Light_Impact:
            return "Light_Impact";
        case Haptic_Kind::Medium_Impact:
            return "Medium_Impact";
        case Haptic_Kind::Heavy_Impact:
            return "Heavy_Impact";
        case Haptic_Kind::Success:
            return "Success";
        case Haptic_Kind::Failure:
            return "Failure";
    }
    return "Unknown";
}

// The spans point at constants that live as long as the program. A value outside the enum gives an
// empty span, so Play then makes no pulse.
std::span<const Haptic_Pulse> Haptic_Pattern(Haptic_Kind kind) {
    switch (kind) {
        case Haptic_Kind::Light_Impact:
            return Light;
        case Haptic_Kind::Medium_Impact:
            return Medium;
        case Haptic_Kind::Heavy_Impact:
            return Heavy;
        case Haptic_Kind::Success:
            return Success;
        case Haptic_Kind::Failure:
            return Failure;
    }
    return {};
}

Haptics& Haptics::Of(World& world) {
    if (Haptics* h = world.Get_System<Haptics>()) return *h;
    return world.Stand_In_System<Haptics>("Haptics");
}

void Haptics::Play(const Haptic_Request& request) {
    if (!enabled_) return;
    On_Request(request);
    // On_Request has already run here, so a backend that records still sees requests that ask for
    // no rumble.
    if (!request.Rumble_Controllers) return;
    for (const Haptic_Pulse& pulse : Haptic_Pattern(request.Kind)) {
        if (pulse.Delay <= 0.0f) {
            Rumble(pulse, request.Controller_Id);
            continue;
        }
        // A full queue drops the tail of a pattern rather than growing in a frame.
        if (pending_count_ == Max_Pending) break;
        Pending& p = pending_[pending_count_++];
        p.Pulse = pulse;
        // A Success requested when now_ is 5.0 plays its first pulse at once and queues the second
        // for about 5.12.
        p.Due = now_ + pulse.Delay;
        p.Controller_Id = request.Controller_Id;
        p.Host = request.Host;
        // Sharing the token keeps it readable after the host is destroyed, which the raw Host
        // pointer cannot promise.
        p.Host_Life = request.Host ? request.Host->Life_Token() : nullptr;
    }
}

void Haptics::Set_Enabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) return;
    // Resetting the entries, not just the count, lets go of their shares in the hosts' tokens.
    for (std::size_t i = 0; i < pending_count_; ++i) pending_[i] = Pending{};
    pending_count_ = 0;
}

bool Haptics::Host_Gone(const Pending& p) const {
    if (!p.Host) return false;
    // Alive must be tested first: the short circuit keeps Is_Live from being called on a destroyed
    // component.
    return !p.Host_Life->Alive || !p.Host->Is_Live();
}

void Haptics::End_Frame(World& world) {
    // The rest of a pattern waits out a pause of the game rather than buzz behind it.
    if (world.Time().Paused) return;
    now_ += world.Time().Unscaled_Delta_Time;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_count_; ++i) {
        Pending& p = pending_[i];
        if (Host_Gone(p)) continue;
        if (p.Due <= now_ + 1e-9) {
            Rumble(p.Pulse, p.Controller_Id);
            continue;
        }
        // Survivors slide down in order. If the first of three is played, entries 1 and 2 move to
        // 0 and 1, and the loop below resets slot 2.
        if (kept != i) pending_[kept] = std::move(p);
        ++kept;
    }
    for (std::size_t i = kept; i < pending_count_; ++i) pending_[i] = Pending{};
    pending_count_ = kept;
}

}  // namespace engine
