#pragma once
// The ads gate: keeps a minimum interval of real (unscaled) time between ads, hands out
// the reward of a rewarded video, and reports every ad request and reward to analytics.
// With Show_Ads off no ad is shown and rewards are granted at once. An ad provider, when
// one is plugged into the engine's ad slot, reports back through the two result entries.
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/component.h"

class Monetization_Control : public engine::Component {
  public:
    bool Show_Ads = true;

    // Once per level end; does nothing while the interval since the last ad has not passed.
    void Show_Interstitial();
    // Not held back by the interval; success_callback replaces any earlier one.
    void Show_Rewarded_Video(engine::Action success_callback);
    void Set_Interstitial_Interval(float interval);

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    void Show_Banner() {}
    // The ad provider's reports, on the main thread.
    void Interstitial_Action(std::string_view status, std::string_view argString, int argInt);
    void Rewarded_Action(std::string_view status, std::string_view strArgs, int earned);
    double Now() const;

    float Ad_Watch_Interval = 30.0f;
    // Seconds of real time since the application started; a double keeps long sessions exact.
    double Last_Ad_Watch_Time = 0.0;
    engine::Action RV_Success_Callback;
};
