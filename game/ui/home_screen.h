#pragma once
// The home panel. It never waits for the player: every Show schedules one press of play a
// second later (on the bootstrap, so it fires even if the panel was hidden meanwhile); the
// play button of the scene presses it sooner. The shop or the settings opened over it hold the
// automatic press: one that falls due while either is open is dropped, and closing the last of
// them while the panel is up schedules a fresh press one second later, as on arrival.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/ui/screen_callbacks.h"

// Who holds the automatic press; each holds and releases on its own.
enum class Auto_Play_Holder : unsigned { Shop = 1, Settings = 2 };

class Home_Screen : public engine::Component, public Screen_1_Callback {
  public:
    // Kept after Hide until the next Show replaces it.
    engine::Action Play_Callback;

    void Show(engine::Action play_callback) override;
    void Hide() override;
    void Auto_Play_Clicked();
    void Play_Button_Clicked();

    // The shop (or the settings) opened: scheduled automatic presses are dropped until it closes.
    void Hold_Auto_Play(Auto_Play_Holder holder = Auto_Play_Holder::Shop);
    // It closed: if nothing else holds and the panel is up, the automatic press comes one
    // second from now.
    void Release_Auto_Play(Auto_Play_Holder holder = Auto_Play_Holder::Shop);
    bool Auto_Play_Held() const { return Auto_Play_Holds != 0; }

    void Reflect(engine::Fields& f) override;

  private:
    // A scheduled press; it counts only if nothing held the presses since it was scheduled.
    void Auto_Play_Due(unsigned round);

    unsigned Auto_Play_Holds = 0;  // one bit per holder
    // Moves on at every hold and release, so presses scheduled before either are stale.
    unsigned Auto_Play_Round = 0;
};
