/*
 * Keeps the player's settings in step in three places: the members, the preferences store and the
 * engine's audio, haptics and clock. Loading fills the members from the store; a setter changes
 * one member and writes its one key. Both then go through Apply, which pushes the members to the
 * engine.
 */
#include "game/services/player_settings.h"

#include <algorithm>

#include "engine/audio/audio_output.h"
#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/haptics/haptics.h"
#include "engine/services/preferences.h"

ENGINE_REGISTER_COMPONENT(Player_Settings);

namespace {

bool Valid_Volume(int percent) {
    return percent >= 0 && percent <= Player_Settings::Max_Volume;
}
bool Valid_Switch(int value) {
    return value == 0 || value == 1;
}
bool Valid_Cap(int cap) {
    return cap == Player_Settings::Low_Frame_Rate_Cap || cap == Player_Settings::Default_Frame_Rate_Cap;
}

// A missing key, one of another kind, or a number out of range all read as the default.
int Stored_Int(const engine::Preferences& store, std::string_view key, int fallback, bool (*valid)(int)) {
    const int stored = store.Get_Int(key, fallback);
    return valid(stored) ? stored : fallback;
}

}  // namespace

void Player_Settings::Awake() {
    Load();
}

void Player_Settings::Load() {
    const engine::Preferences& store = engine::Preferences::Of(World());
    sfx_volume_ = Stored_Int(store, Sfx_Volume_Key, Default_Volume, Valid_Volume);
    music_volume_ = Stored_Int(store, Music_Volume_Key, Default_Volume, Valid_Volume);
    // The switch is stored as 0 or 1. Any other number, such as 2, reads as the default, which is
    // on, and not as "true because it is not zero".
    vibration_ = Stored_Int(store, Vibration_Key, Default_Vibration ? 1 : 0, Valid_Switch) == 1;
    frame_rate_cap_ = Stored_Int(store, Frame_Rate_Cap_Key, Default_Frame_Rate_Cap, Valid_Cap);
    Apply();
}

// Pushes all four settings whichever one changed, so the setters and Load can share it. It alters
// only the engine's state, not the members or the store.
void Player_Settings::Apply() const {
    engine::World& world = World();
    engine::Audio_Output& audio = engine::Audio_Output::Of(world);
    // Both sides are converted before dividing: 50 percent gives 0.5, where whole-number division
    // would give 0.
    audio.Set_Group_Volume(engine::Audio_Group::Effects, float(sfx_volume_) / float(Max_Volume));
    audio.Set_Group_Volume(engine::Audio_Group::Music, float(music_volume_) / float(Max_Volume));
    engine::Haptics::Of(world).Set_Enabled(vibration_);
    world.Time().Frame_Rate_Cap = frame_rate_cap_;
}

void Player_Settings::Set_Sfx_Volume(int percent) {
    // A setter clamps where loading falls back: 150 becomes 100 and -5 becomes 0. The number
    // written therefore passes Valid_Volume at the next load.
    sfx_volume_ = std::clamp(percent, 0, Max_Volume);
    engine::Preferences::Of(World()).Set_Int(Sfx_Volume_Key, sfx_volume_);
    Apply();
}

void Player_Settings::Set_Music_Volume(int percent) {
    music_volume_ = std::clamp(percent, 0, Max_Volume);
    engine::Preferences::Of(World()).Set_Int(Music_Volume_Key, music_volume_);
    Apply();
}

void Player_Settings::Set_Vibration(bool on) {
    vibration_ = on;
    engine::Preferences::Of(World()).Set_Int(Vibration_Key, on ? 1 : 0);
    Apply();
}

void Player_Settings::Set_Frame_Rate_Cap(int frames_per_second) {
    if (!Valid_Cap(frames_per_second)) return;
    frame_rate_cap_ = frames_per_second;
    engine::Preferences::Of(World()).Set_Int(Frame_Rate_Cap_Key, frame_rate_cap_);
    Apply();
}
