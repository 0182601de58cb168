#pragma once
// The player's own choices: the volumes of sound effects and of music, vibration on or off, and
// the frame-rate cap. Kept in the preferences store under keys of their own, read and applied when
// the component wakes, and stored and applied at once when changed. A stored value this game
// would not have written reads as the default and stays in the store until the player changes it.
#include <string_view>

#include "engine/core/component.h"

class Player_Settings : public engine::Component {
  public:
    static constexpr std::string_view Sfx_Volume_Key = "Settings_Sfx_Volume";
    static constexpr std::string_view Music_Volume_Key = "Settings_Music_Volume";
    static constexpr std::string_view Vibration_Key = "Settings_Vibration";
    static constexpr std::string_view Frame_Rate_Cap_Key = "Settings_Frame_Rate_Cap";

    // Volumes are whole percents.
    static constexpr int Max_Volume = 100;
    static constexpr int Default_Volume = 100;
    static constexpr bool Default_Vibration = true;
    static constexpr int Low_Frame_Rate_Cap = 30;
    static constexpr int Default_Frame_Rate_Cap = 60;

    int Sfx_Volume() const { return sfx_volume_; }
    int Music_Volume() const { return music_volume_; }
    bool Vibration() const { return vibration_; }
    int Frame_Rate_Cap() const { return frame_rate_cap_; }

    // Held to 0..Max_Volume.
    void Set_Sfx_Volume(int percent);
    void Set_Music_Volume(int percent);
    void Set_Vibration(bool on);
    // 30 or 60; any other value is refused and changes nothing.
    void Set_Frame_Rate_Cap(int frames_per_second);

    // Reads the store again and applies what it holds.
    void Load();
    void Awake() override;

  private:
    void Apply() const;

    int sfx_volume_ = Default_Volume;
    int music_volume_ = Default_Volume;
    bool vibration_ = Default_Vibration;
    int frame_rate_cap_ = Default_Frame_Rate_Cap;
};
