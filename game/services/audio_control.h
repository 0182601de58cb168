#pragma once
// Plays the game's sounds by name and asks for haptic patterns. A sound is the audio
// source on the object of that name under this controller's object; the list of sources
// is gathered once, at creation.
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/haptics/haptics.h"

class Audio_Control : public engine::Component {
  public:
    std::vector<engine::Audio_Source*> Audio_Sources;
    bool Haptic_Continuous_Active = false;

    void Play(std::string_view name);
    // Draws the source's pitch from [1 - randomize_pitch, 1 + randomize_pitch] first; it stays drawn.
    void Play(std::string_view name, float randomize_pitch);
    void Stop_Play(std::string_view name);

    void Play_Success();
    void Play_Fail();
    void Play_Menu_Click();
    void Play_Buy_Item();
    void Play_New_Item();

    void Play_Haptic_Heavy();
    void Play_Haptic_Medium();
    void Play_Haptic_Success();
    void Play_Haptic_Failure();
    // Medium impacts every 0.12 s of game time until stopped.
    void Play_Haptic_Continuous();
    void Stop_Haptic_Continuous();

    void Reflect(engine::Fields& f) override;
    void Awake() override;

  private:
    engine::Audio_Source* Get_Sound(std::string_view name);
    engine::Routine Haptic_Continuous();
    void Haptic(engine::Haptic_Kind kind);
};
