/*
 * Keeps a table of voices and adds each playing one into a float buffer, resampled to the output
 * rate and scaled by its own volume and its group's. A voice is acquired, started on a clip and
 * then moved along either by Mix, which makes sound, or by Advance, which only lets time pass.
 * Both take their speed from Step and leave looping and ending to Move_On. Calls that take a voice
 * id go through Find, so an id not in use is ignored.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Beyond this the resampler skips so much of the clip that it is noise anyway.
constexpr float Max_Pitch = 4.0f;
}  // namespace

// An id is the slot index plus one, so slot 0 is id 1 and 0 stays free for No_Voice. Growing
// voices_ can move the slots, so a Voice pointer must not be held across this call.
Voice_Id Mixer::Acquire() {
    if (!free_.empty()) {
        const Voice_Id id = free_.back();
        free_.pop_back();
        voices_[id - 1] = Voice{};
        voices_[id - 1].In_Use = true;
        return id;
    }
    voices_.emplace_back().In_Use = true;
    // Each slot is on the free list at most once, so with this room reserved the push_back in
    // Release never has to allocate.
    free_.reserve(voices_.size());
    return static_cast<Voice_Id>(voices_.size());
}

void Mixer::Release(Voice_Id id) {
    if (Voice* v = Find(id)) {
        *v = Voice{};
        // The reset above cleared In_Use, so a second Release of the same id fails in Find and
        // cannot list the slot twice.
        free_.push_back(id);
    }
}

Mixer::Voice* Mixer::Find(Voice_Id id) {
    if (id == No_Voice || id > voices_.size() || !voices_[id - 1].In_Use) return nullptr;
    return &voices_[id - 1];
}
const Mixer::Voice* Mixer::Find(Voice_Id id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::Start(Voice_Id id, const Audio_Clip& clip, const Voice_Settings& settings) {
    if (Voice* v = Find(id)) {
        v->Clip = &clip;
        v->Settings = settings;
        v->Position = 0.0;
        // An empty clip never starts, which keeps Move_On from taking fmod by zero and Mix from
        // reading samples that do not exist.
        v->Playing = clip.Frame_Count() > 0;
    }
}
void Mixer::Stop(Voice_Id id) {
    if (Voice* v = Find(id)) {
        v->Playing = false;
        v->Position = 0.0;
        v->Clip = nullptr;
    }
}
void Mixer::Set_Pitch(Voice_Id id, float pitch) {
    if (Voice* v = Find(id)) v->Settings.Pitch = pitch;
}
void Mixer::Set_Volume(Voice_Id id, float volume) {
    if (Voice* v = Find(id)) v->Settings.Volume = volume;
}
void Mixer::Set_Loop(Voice_Id id, bool loop) {
    if (Voice* v = Find(id)) v->Settings.Loop = loop;
}
bool Mixer::Playing(Voice_Id id) const {
    const Voice* v = Find(id);
    return v && v->Playing;
}
double Mixer::Position(Voice_Id id) const {
    const Voice* v = Find(id);
    return v ? v->Position : 0.0;
}

void Mixer::Set_Group_Volume(Audio_Group group, float volume) {
    const auto g = static_cast<std::size_t>(group);
    // clamp would hand a NaN straight through, so it is turned away first.
    if (g >= Audio_Group_Count || std::isnan(volume)) return;
    group_volumes_[g] = std::clamp(volume, 0.0f, 1.0f);
}
float Mixer::Group_Volume(Audio_Group group) const {
    const auto g = static_cast<std::size_t>(group);
    return g < Audio_Group_Count ? group_volumes_[g] : 1.0f;
}

// Clip frames to move per output frame: a 24000 Hz clip at a 48000 Hz output and pitch 1 gives
// 0.5, at pitch 2 gives 1.0. A pitch that is not finite counts as 1.
double Mixer::Step(const Voice& v, int rate) {
    // A pitch of 0 (or below) holds the voice where it is, still playing.
    const float pitch =
        std::isfinite(v.Settings.Pitch) ? std::clamp(v.Settings.Pitch, 0.0f, Max_Pitch) : 1.0f;
    return double(v.Clip->Sample_Rate) / double(rate) * pitch;
}

// Returns false when a one-shot voice ran off its end.
bool Mixer::Move_On(Voice& v, double frames) {
    v.Position += frames;
    const double length = double(v.Clip->Frame_Count());
    if (v.Position < length) return true;
    if (v.Settings.Loop) {
        // Keeps the overshoot so that a loop does not drift: with 100 frames, 99.5 + 1.5 = 101
        // wraps to 1. It also covers a step longer than the whole clip.
        v.Position = std::fmod(v.Position, length);
        return true;
    }
    v.Playing = false;
    v.Position = 0.0;
    v.Clip = nullptr;
    return false;
}

// Only adds to out: the caller clears the buffer beforehand and limits the sum afterwards.
void Mixer::Mix(std::span<float> out, int channels, int rate) {
    if (channels <= 0 || rate <= 0) return;
    const std::size_t frames = out.size() / channels;
    constexpr float Scale = 1.0f / 32768.0f;
    for (Voice& v : voices_) {
        if (!v.Playing || !v.Clip) continue;
        const Audio_Clip& clip = *v.Clip;
        const std::size_t length = clip.Frame_Count();
        const int cc = clip.Channels;
        const double step = Step(v, rate);
        // With 0 as the first argument, max turns a NaN volume into 0 as well as a negative one.
        // Scale brings 16-bit samples to the range -1 to 1.
        const float gain = std::max(0.0f, v.Settings.Volume) * Group_Volume(v.Settings.Group) * Scale;
        for (std::size_t f = 0; f < frames; ++f) {
            // Linear interpolation between the two clip frames around the position.
            const std::size_t i0 = static_cast<std::size_t>(v.Position);
            std::size_t i1 = i0 + 1;
            // After the last frame a loop blends into frame 0, while a one-shot holds its last
            // frame. With 4 frames and position 3.25, a loop mixes 3/4 of frame 3 with 1/4 of
            // frame 0.
            if (i1 >= length) i1 = v.Settings.Loop ? 0 : i0;
            const float t = static_cast<float>(v.Position - double(i0));
            auto sample = [&](int c) {
                const float a = clip.Samples[i0 * cc + c];
                const float b = clip.Samples[i1 * cc + c];
                return (a + (b - a) * t) * gain;
            };
            float* frame = &out[f * channels];
            if (cc == 1) {
                const float s = sample(0);
                for (int c = 0; c < channels; ++c) frame[c] += s;
            } else if (channels == 1) {
                frame[0] += 0.5f * (sample(0) + sample(1));
            } else {
                frame[0] += sample(0);
                frame[1] += sample(1);
                for (int c = 2; c < channels; ++c) frame[c] += 0.5f * (sample(0) + sample(1));
            }
            // An ended voice has its position back at 0, so going on would play the clip again in
            // the rest of the buffer.
            if (!Move_On(v, step)) break;
        }
    }
}

void Mixer::Advance(double seconds) {
    // Written as a negated comparison so that NaN returns too.
    if (!(seconds > 0.0)) return;
    for (Voice& v : voices_) {
        if (!v.Playing || !v.Clip) continue;
        // Passing the clip's own rate reduces Step to the pitch alone: half a second of a 22050 Hz
        // clip at pitch 2 moves 22050 frames.
        Move_On(v, seconds * double(v.Clip->Sample_Rate) * Step(v, v.Clip->Sample_Rate));
    }
}

}  // namespace engine
