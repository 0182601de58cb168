#pragma once
// Haptics as rumble on the game controllers SDL sees. With no controller attached, or
// when SDL's controller support does not start, a request does nothing.
#include <SDL2/SDL_gamecontroller.h>

#include <array>

#include "engine/haptics/haptics.h"

namespace engine {

class Sdl_Controller_Haptics : public Haptics {
  public:
    Sdl_Controller_Haptics();
    ~Sdl_Controller_Haptics() override;
    Sdl_Controller_Haptics(const Sdl_Controller_Haptics&) = delete;
    Sdl_Controller_Haptics& operator=(const Sdl_Controller_Haptics&) = delete;

    bool Available() const { return subsystem_; }
    int Controller_Count() const;
    void Shutdown(World&) override { Close(); }

  protected:
    void Rumble(const Haptic_Pulse& pulse, int controller_id) override;

  private:
    // Opens newly attached controllers and lets go of unplugged ones.
    void Refresh();
    void Close();

    static constexpr std::size_t Max_Controllers = 8;
    std::array<SDL_GameController*, Max_Controllers> controllers_{};
    bool subsystem_ = false;
};

}  // namespace engine
