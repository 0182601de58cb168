#pragma once
// The full-screen cover that hides level loading. It fades its image's drawn opacity (not
// its colour) on scaled game time, and while it is up it swallows every touch, so nothing
// under it, the touch surface included, gets input.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/ui/screen_callbacks.h"

namespace engine {
class UI_Image;
}

class Loading_Screen : public engine::Component, public Screen_0_Callback {
  public:
    // Opaque from creation instead of clear.
    bool Start_Black = false;
    float Fade_Duration = 0.25f;
    // Whether the opaque cover may block touches at all.
    bool Prevent_Touch = true;
    engine::UI_Image* _Fade_Image = nullptr;

    // The image set in the scene while it lives; otherwise the one on this object.
    engine::UI_Image* Fade_Image();

    // Fades in over Fade_Duration; touch blocking turns on as the fade starts.
    void Show() override;
    // 0 makes the cover opaque at once.
    void Show(float fade_duration);
    // Fades out over Fade_Duration; touch blocking turns off as the fade starts.
    void Hide() override;
    void Hide(float fade_duration);

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    void Set_Prevent_Touch(bool prevent);
    void Track(engine::UI_Image* image);
    engine::UI_Image* seen_image_ = nullptr;
    std::shared_ptr<engine::Life> seen_life_;
};
