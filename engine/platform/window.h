#pragma once
// The SDL window with its OpenGL ES 3.0 context. Turns mouse and touch into pointer
// events on the Screen (pixels, top-left origin), keeps the Screen's size, swaps the
// frame at the end and notices the player closing the window. The app going to the
// background, and the window hidden, minimised or unfocused, reach the World's App_Events.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/system.h"

struct SDL_Window;

namespace engine {

struct Window_Config {
    int Width = 540;  // portrait, 9:16
    int Height = 960;
    bool Visible = true;
    bool Vsync = true;  // wait for the display when swapping, where the driver can
    std::string Title = "Quorv Runner";
};

class Window : public System {
  public:
    // Adds a Window to the world, or returns null with the reason in error.
    static Window* Open(World& world, const Window_Config& config, std::string& error);
    ~Window() override;

    void End_Frame(World& world) override;
    void Shutdown(World& world) override;

    bool Quit_Requested() const { return quit_; }
    bool Vsync() const { return vsync_; }
    SDL_Window* Handle() const { return window_; }
    // Reads SDL's queue now (End_Frame does it after each swap).
    void Pump_Events(World& world);

    struct Handles;
    explicit Window(Handles h);

  private:
    void Close(World* world);
    int Pointer_Slot(long long finger, bool claim);
    void Refresh_Size(World& world);
    void Note_Away(World& world, std::uint8_t window_event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool visible_ = true;
    bool vsync_ = false;
    bool quit_ = false;
    bool mouse_down_ = false;
    std::array<long long, 10> fingers_{};
    std::array<bool, 10> finger_used_{};
};

}  // namespace engine
