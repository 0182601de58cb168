/*
 * Connects a component to one voice of the World's audio output. Awake takes the output, the voice
 * and the clip, enabling may start playback, and On_Destroy gives the voice back and clears
 * output_, after which calls no longer reach the output. The setters store their field and also
 * forward it once there is an output, so a value set before Awake still counts at the next Play.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Audio_Source);

std::span<const std::string_view> Enum_Names(Audio_Group) {
    // Static, because the returned span does not own the names.
    static constexpr std::string_view names[] = {"Effects", "Music"};
    return names;
}

void Audio_Source::Reflect(Fields& f) {
    f.Field("Clip", Clip)
        .Field("Volume", Volume)
        .Field("Pitch", Pitch)
        .Field("Loop", Loop)
        .Field("Play_On_Awake", Play_On_Awake)
        .Field("Group", Group);
}

void Audio_Source::Awake() {
    output_ = &Audio_Output::Of(World());
    // Taken even without a clip, so the setters have a voice to address.
    voice_ = output_->Acquire_Voice();
    if (Clip.Empty()) return;
    std::string error;
    clip_ = output_->Load_Clip(Clip, error);
    if (!clip_)
        Log::Error("Audio_Source on \"" + Game_Object().Path() + "\": field \"Clip\": " + error +
                   "; the source stays silent");
}

void Audio_Source::On_Enable() {
    if (Play_On_Awake) Play();
}

// A switched-off source falls silent, as a removed speaker would.
void Audio_Source::On_Disable() {
    // The test keeps a source that is not playing from reporting a needless stop.
    if (output_ && output_->Is_Playing(voice_)) Stop();
}

void Audio_Source::On_Destroy() {
    if (!output_) return;
    output_->Release_Voice(voice_);
    voice_ = No_Voice;
    output_ = nullptr;
}

void Audio_Source::Play() {
    if (!output_ || !clip_ || !Is_Live()) return;
    // The settings are read from the fields at each Play, so direct changes to them take effect
    // here.
    output_->Play(voice_, *clip_, Voice_Settings{Volume, Pitch, Loop, Group}, Game_Object().Name());
}

void Audio_Source::Stop() {
    if (!output_) return;
    output_->Stop(voice_, Game_Object().Name());
}

bool Audio_Source::Is_Playing() const {
    return output_ && output_->Is_Playing(voice_);
}

void Audio_Source::Set_Pitch(float pitch) {
    Pitch = pitch;
    if (output_) output_->Set_Pitch(voice_, pitch, Game_Object().Name());
}

void Audio_Source::Set_Volume(float volume) {
    Volume = volume;
    if (output_) output_->Set_Volume(voice_, volume);
}

void Audio_Source::Set_Loop(bool loop) {
    Loop = loop;
    if (output_) output_->Set_Loop(voice_, loop);
}

}  // namespace engine
