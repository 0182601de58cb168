#pragma once
// A short message that fades in, holds and fades out by itself, through the opacity of the
// canvas group on the popup's object. Runs on game time, so slow motion slows it.
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class UI_Canvas_Group;
class UI_Text;
}  // namespace engine

class Message_Popup : public engine::Component {
  public:
    engine::UI_Canvas_Group* Canvas_Group = nullptr;
    // 1 fading in, 0 holding, -1 fading out.
    int State = 0;
    float Fade_Time = 0.15f;
    float Enabled_Time = 0.75f;
    float Enabled_Countdown = 0.0f;
    engine::UI_Text* Message_Text = nullptr;

    // Replaces the text at once and fades in from the opacity reached.
    void Show_Mesage(std::string_view msg);
    // Fades out from the opacity reached.
    void Hide_Message();

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
};
