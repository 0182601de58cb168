/*
 * Plays pulses on attached game controllers through SDL. Refresh keeps the slots in controllers_
 * matched to what is attached, and runs in the constructor and again before each pulse. If SDL's
 * controller support fails to start, subsystem_ stays false, no controller is opened and Rumble
 * finds nothing to drive.
 */
#include "engine/haptics/sdl_controller_haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

Sdl_Controller_Haptics::Sdl_Controller_Haptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("SDL game controllers: ") + SDL_GetError() + "; haptics are off");
        return;
    }
    subsystem_ = true;
    Refresh();
}

Sdl_Controller_Haptics::~Sdl_Controller_Haptics() {
    Close();
}

// Controllers are closed before the subsystem that owns them is quit. Nulled slots and the cleared
// flag make a second call do nothing.
void Sdl_Controller_Haptics::Close() {
    for (SDL_GameController*& c : controllers_) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        subsystem_ = false;
    }
}

int Sdl_Controller_Haptics::Controller_Count() const {
    return static_cast<int>(
        std::count_if(controllers_.begin(), controllers_.end(), [](auto* c) { return c; }));
}

void Sdl_Controller_Haptics::Refresh() {
    if (!subsystem_) return;
    // Detached controllers go first, so that their slots are free for new ones below.
    for (SDL_GameController*& c : controllers_) {
        if (c && !SDL_GameControllerGetAttached(c)) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A device index can shift as controllers come and go, while the instance id stays with
        // one connection, so open controllers are matched by id.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
            return c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (open) continue;
        auto slot = std::find(controllers_.begin(), controllers_.end(), nullptr);
        if (slot == controllers_.end()) break;
        *slot = SDL_GameControllerOpen(i);
    }
}

// controller_id counts the open controllers, in the order of their slots.
void Sdl_Controller_Haptics::Rumble(const Haptic_Pulse& pulse, int controller_id) {
    Refresh();
    auto strength = [](float v) {
        return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 0xFFFF));
    };
    // A pulse of 0.025 seconds becomes 25 ms; one that would round to 0 is raised to 1.
    const Uint32 ms = static_cast<Uint32>(std::max(1L, std::lround(pulse.Duration * 1000.0f)));
    int index = 0;
    for (SDL_GameController* c : controllers_) {
        if (!c) continue;
        // Empty slots are not counted: with only slots 0 and 2 open, id 1 means slot 2.
        if (controller_id < 0 || controller_id == index)
            SDL_GameControllerRumble(c, strength(pulse.Low), strength(pulse.High), ms);
        ++index;
    }
}

}  // namespace engine
