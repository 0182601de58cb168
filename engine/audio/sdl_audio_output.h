#pragma once
// The audio output through SDL's audio device: a callback on SDL's audio thread mixes the
// sounding voices; the main thread changes them only under the device lock.
#include <SDL2/SDL_audio.h>

#include <memory>
#include <string>

#include "engine/audio/audio_output.h"

namespace engine {

// The opened device (and SDL's audio subsystem), silent until a mixer is attached.
class Sdl_Audio_Device {
  public:
    // Nothing when no audio device opens here; error says why.
    static std::unique_ptr<Sdl_Audio_Device> Open(std::string& error);
    struct Key {
        explicit Key() = default;
    };
    explicit Sdl_Audio_Device(Key) {}
    ~Sdl_Audio_Device();
    Sdl_Audio_Device(const Sdl_Audio_Device&) = delete;
    Sdl_Audio_Device& operator=(const Sdl_Audio_Device&) = delete;

    // Starts the callback mixing this mixer; none silences it.
    void Attach(Mixer* mixer);
    // A paused device calls no callback (SDL plays silence), so the voices stay where they are.
    void Set_Paused(bool paused);
    // True while SDL runs the callback.
    bool Playing() const;
    void Lock() const;
    void Unlock() const;
    void Close();
    bool Open() const { return device_ != 0; }
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

  private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    int rate_ = 0;
    int channels_ = 0;
    Mixer* mixer_ = nullptr;  // read by the callback under the device lock
    bool paused_ = false;
};

class Sdl_Audio_Output : public Audio_Output {
  public:
    Sdl_Audio_Output(std::filesystem::path assets_root, std::unique_ptr<Sdl_Audio_Device> device);
    ~Sdl_Audio_Output() override;

    const Sdl_Audio_Device& Device() const { return *device_; }
    void Shutdown(World&) override { device_->Close(); }

  protected:
    void Lock() const override { device_->Lock(); }
    void Unlock() const override { device_->Unlock(); }
    void On_Paused(bool paused) override { device_->Set_Paused(paused); }

  private:
    std::unique_ptr<Sdl_Audio_Device> device_;
};

}  // namespace engine
