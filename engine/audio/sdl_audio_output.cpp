/*
 * Plays a Mixer through SDL's default output device. Open returns the device paused; attaching a
 * mixer starts the callback, which SDL then runs on its own thread to fill each buffer. The mixer
 * pointer is shared with that thread, so it is swapped under the device lock. Sdl_Audio_Output
 * attaches its voices when built and closes the device when destroyed.
 */
#include "engine/audio/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace engine {

std::unique_ptr<Sdl_Audio_Device> Sdl_Audio_Device::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    auto d = std::make_unique<Sdl_Audio_Device>(Key{});
    d->subsystem_ = true;

    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;  // SDL converts to the device's own format
    want.channels = 2;
    want.samples = 512;
    want.callback = &Callback;
    // SDL keeps this raw pointer; handing the unique_ptr to the caller does not move the object it
    // points to.
    want.userdata = d.get();
    SDL_AudioSpec have{};
    // Rate and channel count may come back different from those asked for, so they are read from
    // have below. A format change is not allowed, so the callback can count on floats.
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (d->device_ == 0) {
        error = std::string("SDL audio device: ") + SDL_GetError();
        return nullptr;  // the destructor ends the subsystem
    }
    d->rate_ = have.freq;
    d->channels_ = have.channels;
    return d;  // opened paused
}

Sdl_Audio_Device::~Sdl_Audio_Device() {
    Close();
}

// May run more than once, from Shutdown and then the destructors, since each handle is cleared
// once it is released.
void Sdl_Audio_Device::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    mixer_ = nullptr;
}

void Sdl_Audio_Device::Attach(Mixer* mixer) {
    if (device_ == 0) return;
    Lock();
    mixer_ = mixer;
    Unlock();
    // SDL takes 0 for run and 1 for pause. A pause set before attaching is remembered in paused_
    // and still holds here.
    SDL_PauseAudioDevice(device_, mixer && !paused_ ? 0 : 1);
}

void Sdl_Audio_Device::Set_Paused(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, mixer_ && !paused_ ? 0 : 1);
}

bool Sdl_Audio_Device::Playing() const {
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void Sdl_Audio_Device::Lock() const {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}
void Sdl_Audio_Device::Unlock() const {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

// Runs on SDL's audio thread with the device lock held.
void Sdl_Audio_Device::Callback(void* self, Uint8* stream, int length) {
    auto& d = *static_cast<Sdl_Audio_Device*>(self);
    // Mix adds to what is there, so the buffer must start at zero; without a mixer these zeros are
    // the silence.
    std::memset(stream, 0, static_cast<std::size_t>(length));
    if (!d.mixer_) return;
    std::span<float> buffer(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(length) / sizeof(float));
    d.mixer_->Mix(buffer, d.channels_, d.rate_);
    // Voices add up past full scale: two at 0.8 make 1.6, which is cut to 1.
    for (float& s : buffer) s = std::clamp(s, -1.0f, 1.0f);
}

Sdl_Audio_Output::Sdl_Audio_Output(std::filesystem::path assets_root,
                                   std::unique_ptr<Sdl_Audio_Device> device)
    : Audio_Output(std::move(assets_root)), device_(std::move(device)) {
    device_->Attach(&Voices());
}

Sdl_Audio_Output::~Sdl_Audio_Output() {
    device_->Close();
}

}  // namespace engine
