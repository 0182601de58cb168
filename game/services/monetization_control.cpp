#include "game/services/monetization_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/services/ad_provider.h"
#include "game/core/quorv.h"
#include "game/services/analytics_control.h"

ENGINE_REGISTER_COMPONENT(Monetization_Control);

namespace {
constexpr std::string_view Ad_Placement = "General";
}  // namespace

void Monetization_Control::Reflect(engine::Fields& f) {
    f.Field("Show_Ads", Show_Ads);
}

// The slot skips these once this component is gone, so there is nothing to undo. It is
// made here when missing, so a provider plugged in later still reports to the gate.
// A provider plugged in before the scene (a run's --ads) means ads are wanted, whatever
// the scene says.
void Monetization_Control::Awake() {
    engine::Ad_Slot& slot = engine::Ad_Slot::Of(World());
    if (slot.Provider()) Show_Ads = true;
    slot.Set_Listeners(engine::Bind<&Monetization_Control::Interstitial_Action>(this),
                       engine::Bind<&Monetization_Control::Rewarded_Action>(this));
}

// Slow motion must not stretch the interval, so the gate reads the real clock.
double Monetization_Control::Now() const {
    return World().Time().Real_Time;
}

void Monetization_Control::Show_Interstitial() {
    const double now = Now();
    if (now - Last_Ad_Watch_Time < Ad_Watch_Interval) return;
    if (!Show_Ads) {
        Last_Ad_Watch_Time = now;
    } else if (auto* slot = World().Get_System<engine::Ad_Slot>()) {
        // The time is stamped when the provider reports the end of the ad.
        slot->Show_Interstitial(Ad_Placement);
    }
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Interstitial_Ad_Show();
}

void Monetization_Control::Show_Rewarded_Video(engine::Action success_callback) {
    RV_Success_Callback = std::move(success_callback);
    if (!Show_Ads) {
        // A copy: the reward may itself ask for another video and replace the stored one.
        if (const engine::Action reward = RV_Success_Callback) reward();
    } else if (auto* slot = World().Get_System<engine::Ad_Slot>()) {
        slot->Show_Rewarded_Video(Ad_Placement);
    }
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Rewarded_Ad_Show();
}

void Monetization_Control::Set_Interstitial_Interval(float interval) {
    Ad_Watch_Interval = interval;
}

void Monetization_Control::Interstitial_Action(std::string_view, std::string_view, int) {
    Last_Ad_Watch_Time = Now();
}

void Monetization_Control::Rewarded_Action(std::string_view status, std::string_view, int) {
    if (status != "success") return;
    Last_Ad_Watch_Time = Now();
    // Kept after the call: a second success pays again without a new request.
    if (const engine::Action reward = RV_Success_Callback) reward();
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Rewarded_Ad_Watched();
}
