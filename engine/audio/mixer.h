#pragma once
// The voices that are sounding and the mix of them into an output buffer, each voice
// resampled by its pitch. Not thread-safe: the owning output guards it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/wav.h"

namespace engine {

using Voice_Id = std::uint32_t;
inline constexpr Voice_Id No_Voice = 0;

// The volume control a voice answers to besides its own: the player sets effects and music apart.
enum class Audio_Group : std::uint8_t { Effects, Music };
inline constexpr std::size_t Audio_Group_Count = 2;

struct Voice_Settings {
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    Audio_Group Group = Audio_Group::Effects;
};

class Mixer {
  public:
    // Voice slots are made at load time; ids are never 0.
    Voice_Id Acquire();
    void Release(Voice_Id id);

    // Starts from the beginning, also when the voice was already sounding. The clip must
    // outlive the voice's use of it (until Stop, Release or the next Start).
    void Start(Voice_Id id, const Audio_Clip& clip, const Voice_Settings& settings);
    void Stop(Voice_Id id);
    void Set_Pitch(Voice_Id id, float pitch);
    void Set_Volume(Voice_Id id, float volume);
    void Set_Loop(Voice_Id id, bool loop);
    bool Playing(Voice_Id id) const;
    // Frames of the clip already played (fractional while resampling).
    double Position(Voice_Id id) const;

    // Adds every sounding voice into out (interleaved, channels per frame) at rate.
    void Mix(std::span<float> out, int channels, int rate);
    // Moves the voices on by seconds without making sound (the silent output).
    void Advance(double seconds);

    std::size_t Voice_Count() const { return voices_.size(); }

    // Scales every voice of the group, sounding or not: 0 (silent) to 1 (as the voice has it).
    // A value that is not a number leaves the group as it was.
    void Set_Group_Volume(Audio_Group group, float volume);
    float Group_Volume(Audio_Group group) const;

  private:
    struct Voice {
        const Audio_Clip* Clip = nullptr;
        Voice_Settings Settings;
        double Position = 0.0;
        bool Playing = false;
        bool In_Use = false;
    };
    Voice* Find(Voice_Id id);
    const Voice* Find(Voice_Id id) const;
    static double Step(const Voice& v, int rate);
    static bool Move_On(Voice& v, double frames);

    std::vector<Voice> voices_;
    std::vector<Voice_Id> free_;
    std::array<float, Audio_Group_Count> group_volumes_{1.0f, 1.0f};
};

}  // namespace engine
