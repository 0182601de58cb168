#pragma once
// A sound on an object: a clip from the assets folder with its volume, pitch, loop flag
// and group, played through the World's audio output. The clip is read when the component is
// created; playing allocates nothing.
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/audio_output.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {

std::span<const std::string_view> Enum_Names(Audio_Group);

class Audio_Source : public Component {
  public:
    Resource_Path Clip;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    bool Play_On_Awake = false;
    // Which of the player's volumes scales this source.
    Audio_Group Group = Audio_Group::Effects;

    // From the beginning, also when already playing. Nothing without a clip or while the
    // source is switched off.
    void Play();
    void Stop();
    bool Is_Playing() const;
    void Set_Pitch(float pitch);
    float Get_Pitch() const { return Pitch; }
    void Set_Volume(float volume);
    void Set_Loop(bool loop);
    // The loaded clip, or none when the path is empty or the file could not be read.
    const Audio_Clip* Loaded_Clip() const { return clip_.get(); }

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Enable() override;
    void On_Disable() override;
    void On_Destroy() override;

  private:
    Audio_Output* output_ = nullptr;
    Voice_Id voice_ = No_Voice;
    std::shared_ptr<const Audio_Clip> clip_;
};

}  // namespace engine
