#pragma once
// The settings popup over the home screen: the volumes of effects and of music in steps (a
// bar and the percent between - and + buttons), vibration on or off, and the frame-rate cap
// of 30 or 60, each a button that shows its state. Every press goes straight to the player's
// settings, which store and apply it. While it is open the home screen holds its automatic play.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {
class UI_Image;
class UI_Text;
}  // namespace engine
class Player_Settings;

class Settings_Screen : public engine::Component {
  public:
    static constexpr int Volume_Step = 10;  // percent per press

    ::Player_Settings* Player_Settings = nullptr;
    engine::UI_Text* Sfx_Volume_Text = nullptr;
    engine::UI_Text* Music_Volume_Text = nullptr;
    engine::UI_Text* Vibration_Text = nullptr;
    engine::UI_Text* Frame_Rate_Text = nullptr;
    // Filled bars that show the volumes; optional.
    engine::UI_Image* Sfx_Volume_Bar = nullptr;
    engine::UI_Image* Music_Volume_Bar = nullptr;
    // The vibration button's face, coloured by the switch; optional.
    engine::UI_Image* Vibration_Button = nullptr;
    engine::vec4 On_Color{0.2f, 0.85f, 0.35f, 1.0f};
    engine::vec4 Off_Color{0.45f, 0.47f, 0.6f, 1.0f};

    void Show();
    void Hide();
    bool Is_Open() const;

    void Sfx_Volume_Down();
    void Sfx_Volume_Up();
    void Music_Volume_Down();
    void Music_Volume_Up();
    void Toggle_Vibration();
    // 60 to 30 and back.
    void Toggle_Frame_Rate_Cap();

    void Reflect(engine::Fields& f) override;

  private:
    void Refresh();
    void Click();
};
