/*
 * Gives audio sources their cached clips and passes their voice calls to the mixer. Each mixer
 * access holds the backend's lock through a Guard; play, stop and pitch calls are then reported to
 * Note after the lock is released, so an override of Note does not run under it. Clips stay in
 * clips_ by path until Release_Unused finds that the cache is their last holder.
 */
#include "engine/audio/audio_output.h"

#include "engine/audio/audio_recorder.h"
#include "engine/core/world.h"

namespace engine {

// Takes the output as const, which lets const queries such as Is_Playing lock too.
struct Audio_Output::Guard {
    const Audio_Output& output;
    explicit Guard(const Audio_Output& o) : output(o) { output.Lock(); }
    ~Guard() { output.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

Audio_Output::Audio_Output(std::filesystem::path assets_root) : assets_root_(std::move(assets_root)) {}
Audio_Output::~Audio_Output() = default;

Audio_Output& Audio_Output::Of(World& world) {
    if (Audio_Output* o = world.Get_System<Audio_Output>()) return *o;
    return world.Stand_In_System<Audio_Output, Audio_Recorder>("Audio_Output", world.Options().Assets_Root);
}

std::shared_ptr<const Audio_Clip> Audio_Output::Load_Clip(const Resource_Path& path, std::string& error) {
    if (auto it = clips_.find(path.Path); it != clips_.end()) return it->second;
    Wav_Result r = Load_Wav(assets_root_ / path.Path, path.Path);
    // A failure is not cached, so the next request for the path reads the file again.
    if (!r.Clip) {
        error = std::move(r.Error);
        return nullptr;
    }
    auto clip = std::make_shared<const Audio_Clip>(std::move(*r.Clip));
    clips_.emplace(path.Path, clip);
    return clip;
}

void Audio_Output::Release_Unused(World&) {
    // A count of 1 is the map's own pointer. A clip held by two sources counts 3 and stays until
    // both let go.
    std::erase_if(clips_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

Voice_Id Audio_Output::Acquire_Voice() {
    Guard g(*this);
    return mixer_.Acquire();
}
void Audio_Output::Release_Voice(Voice_Id id) {
    Guard g(*this);
    mixer_.Release(id);
}

void Audio_Output::Play(Voice_Id id, const Audio_Clip& clip, const Voice_Settings& settings,
                        std::string_view source) {
    {
        Guard g(*this);
        mixer_.Start(id, clip, settings);
    }
    // Audio_Call holds string views, so an override that keeps the call must copy the text.
    Note({Audio_Call_Kind::Play, source, clip.Name, settings.Pitch, settings.Volume});
}

void Audio_Output::Stop(Voice_Id id, std::string_view source) {
    {
        Guard g(*this);
        mixer_.Stop(id);
    }
    // A stop has no clip, pitch or volume of its own; the empty name and the 1.0 values fill the
    // record.
    Note({Audio_Call_Kind::Stop, source, {}, 1.0f, 1.0f});
}

void Audio_Output::Set_Pitch(Voice_Id id, float pitch, std::string_view source) {
    {
        Guard g(*this);
        mixer_.Set_Pitch(id, pitch);
    }
    Note({Audio_Call_Kind::Pitch, source, {}, pitch, 1.0f});
}

void Audio_Output::Set_Volume(Voice_Id id, float volume) {
    Guard g(*this);
    mixer_.Set_Volume(id, volume);
}
void Audio_Output::Set_Loop(Voice_Id id, bool loop) {
    Guard g(*this);
    mixer_.Set_Loop(id, loop);
}
bool Audio_Output::Is_Playing(Voice_Id id) const {
    Guard g(*this);
    return mixer_.Playing(id);
}

void Audio_Output::Set_Group_Volume(Audio_Group group, float volume) {
    Guard g(*this);
    mixer_.Set_Group_Volume(group, volume);
}
float Audio_Output::Group_Volume(Audio_Group group) const {
    Guard g(*this);
    return mixer_.Group_Volume(group);
}
void Audio_Output::Set_Paused(bool paused) {
    if (paused == paused_) return;
    // Stored before the hook runs, so Paused() already gives the new state inside On_Paused.
    paused_ = paused;
    On_Paused(paused);
}

}  // namespace engine
