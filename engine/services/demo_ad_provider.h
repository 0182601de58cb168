#pragma once
// A stand-in ad network, so the ads flow can be tried and tested without a real one. Each
// ad is a full-screen panel of the engine's UI over everything, which swallows every touch
// beneath it, with a countdown of real (unscaled) seconds and a close button. A rewarded
// video whose countdown reaches 0 reports "success"; one closed before reports "closed".
// An interstitial reports "closed" when closed, or "completed" when its countdown ends.
// A request while an ad is up is refused at once with "busy", so each gets one report.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/services/ad_provider.h"

namespace engine {

class Demo_Ad_Provider;
class UI_Text;

// The overlay's root: counts down on the unscaled clock and shows the seconds left.
class Demo_Ad_Overlay : public Component {
  public:
    void Update() override;
    void Close_Clicked();
    float Seconds_Left() const { return seconds_left_; }

  private:
    friend class Demo_Ad_Provider;
    void Begin(float seconds);
    void Show_Seconds();

    Demo_Ad_Provider* provider_ = nullptr;
    UI_Text* title_ = nullptr;
    UI_Text* countdown_ = nullptr;
    float seconds_left_ = 0.0f;
    int shown_seconds_ = -1;
    // The frame that put the ad up already had its time; counting starts on the next.
    long long shown_frame_ = -1;
};

// Seconds of real time each kind of ad runs before it ends by itself.
struct Demo_Ad_Durations {
    float Interstitial = 3.0f;
    float Rewarded = 5.0f;
};

class Demo_Ad_Provider : public Ad_Provider {
  public:
    explicit Demo_Ad_Provider(World& world, Demo_Ad_Durations durations = {});
    ~Demo_Ad_Provider() override;

    void Show_Interstitial(std::string_view placement) override;
    void Show_Rewarded_Video(std::string_view placement) override;

    bool Showing() const;
    // The overlay's root (a canvas above every other), null until the first ad.
    Object* Overlay() const;

  private:
    friend class Demo_Ad_Overlay;
    enum class Kind { Interstitial, Rewarded };
    void Show(Kind kind);
    // From the overlay: the countdown ran out, or the close button was pressed.
    void End(bool watched);

    World& world_;
    Demo_Ad_Durations durations_;
    Ref<Object> root_;
    Ref<Demo_Ad_Overlay> overlay_;
    Kind kind_ = Kind::Interstitial;
};

}  // namespace engine
