#pragma once
// The home panel. It never waits for the player: every Show schedules one press of play a
// second later (on the bootstrap, so it fires even if the panel was hidden meanwhile); the
// play button of the scene presses it sooner. Nothing cancels a scheduled press.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "game/ui/screen_callbacks.h"

class Home_Screen : public engine::Component, public Screen_1_Callback {
  public:
    // Kept after Hide until the next Show replaces it.
    engine::Action Play_Callback;

    void Show(engine::Action play_callback) override;
    void Hide() override;
    void Auto_Play_Clicked();
    void Play_Button_Clicked();

    void Reflect(engine::Fields& f) override;
};
