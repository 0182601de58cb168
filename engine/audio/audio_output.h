#pragma once
// Where Audio_Source components send their sound: the clip cache and the voices, behind
// a backend (the SDL audio device, or the silent recorder headless and in tests). All
// calls come from the main thread; a backend with a mixing thread guards the voices.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "engine/core/fields.h"
#include "engine/core/system.h"

namespace engine {

enum class Audio_Call_Kind { Play, Stop, Pitch };

// What a source asked of the output, as the recorder keeps it.
struct Audio_Call {
    Audio_Call_Kind Kind;
    std::string_view Source;  // the source's object name
    std::string_view Clip;    // the clip's path under the assets folder
    float Pitch = 1.0f;
    float Volume = 1.0f;
};

class Audio_Output : public System {
  public:
    explicit Audio_Output(std::filesystem::path assets_root);
    ~Audio_Output() override;

    // The World's output (a silent recorder stands in, with an error, when none was added).
    static Audio_Output& Of(World& world);

    // Load-time work: reads the clip once and shares it; errors name the file.
    std::shared_ptr<const Audio_Clip> Load_Clip(const Resource_Path& path, std::string& error);

    Voice_Id Acquire_Voice();
    void Release_Voice(Voice_Id id);
    void Play(Voice_Id id, const Audio_Clip& clip, const Voice_Settings& settings, std::string_view source);
    void Stop(Voice_Id id, std::string_view source);
    void Set_Pitch(Voice_Id id, float pitch, std::string_view source);
    void Set_Volume(Voice_Id id, float volume);
    void Set_Loop(Voice_Id id, bool loop);
    bool Is_Playing(Voice_Id id) const;

    // The player's volume for a group of sources, applied to what sounds now and later.
    void Set_Group_Volume(Audio_Group group, float volume);
    float Group_Volume(Audio_Group group) const;
    // A paused output is silent and every voice holds its place; unpausing goes on from there.
    // Voices started meanwhile wait too.
    void Set_Paused(bool paused);
    bool Paused() const { return paused_; }

    // Drops clips no source holds any more.
    void Release_Unused(World&) override;
    std::size_t Clip_Count() const { return clips_.size(); }

  protected:
    // Held around every change of the voices and while the backend mixes them.
    virtual void Lock() const {}
    virtual void Unlock() const {}
    virtual void Note(const Audio_Call&) {}
    virtual void On_Paused(bool) {}
    Mixer& Voices() { return mixer_; }

  private:
    struct Guard;
    std::filesystem::path assets_root_;
    std::map<std::string, std::shared_ptr<const Audio_Clip>, std::less<>> clips_;
    Mixer mixer_;
    bool paused_ = false;
};

}  // namespace engine
