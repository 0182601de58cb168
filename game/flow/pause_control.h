#pragma once
// The pause of a level in play. The HUD's pause button, or the app going to the background,
// stops game time and sound, saves the game and shows the paused overlay; play goes on from
// exactly where it stopped only when the player taps the overlay's resume button (coming back
// from the background does not resume by itself). Outside a level there is nothing to pause,
// but the sound still stops while the app is away.
#include "engine/core/component.h"
#include "engine/platform/app_events.h"

namespace engine {
class Object;
}

class Pause_Control : public engine::Component {
  public:
    // Shown while a level is played and not paused; a child of the HUD.
    engine::Object* Pause_Button = nullptr;
    // The dimmed full-screen panel with "PAUSED" and the resume button, above the HUD.
    engine::Object* Paused_Overlay = nullptr;

    bool Is_Paused() const { return Paused; }
    // Does nothing unless a level is being played and it is not paused yet.
    void Pause();
    void Resume();

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void On_Destroy() override;

  private:
    void On_App_Event(engine::App_Event e);
    void Set_Stopped(bool stopped);

    bool Paused = false;
    bool Was_Playing = false;  // as the last frame saw it: a level's start is its edge
    // Input as the pause found it, given back on resume (a level's start may have it off).
    bool Input_Was_Enabled = false;
};
