#pragma once
// The bootstrap: fills the registry before any other main-scene component is created,
// starts the entry section before its first frame, and runs everybody's deferred calls
// on its own object so they still fire after the caller was switched off.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

class UI_Control;
class Input_Control;
class Audio_Control;
class Section_Control;
class Game_Control;
class Camera_Control;
class Game_Elements;
class Settings;
class Analytics_Control;
class Monetization_Control;
class Shop_Control;
class Achievement_Control;

class Main_Game_Control : public engine::Component {
  public:
    ::UI_Control* UI_Control = nullptr;
    ::Input_Control* Input_Control = nullptr;
    ::Audio_Control* Audio_Control = nullptr;
    ::Section_Control* Section_Control = nullptr;
    ::Game_Control* Game_Control = nullptr;
    ::Camera_Control* Camera_Control = nullptr;
    ::Game_Elements* Game_Elements = nullptr;
    ::Settings* Settings = nullptr;
    ::Analytics_Control* Analytics_Control = nullptr;
    ::Monetization_Control* Monetization_Control = nullptr;
    ::Shop_Control* Shop_Control = nullptr;
    ::Achievement_Control* Achievement_Control = nullptr;

    // Calls back after delay seconds of scaled game time; never inside this call.
    void Call_Delay(engine::Action call_action, float delay);
    // Calls back after the next physics step.
    void Call_Next_Frame(engine::Action call_action);

    void Reflect(engine::Fields& f) override;
    void Awake() override;
    void Start() override;

  private:
    void Start_Game();
    engine::Routine Delay_Caller(engine::Action call_action, float delay);
    engine::Routine Next_Frame_Caller(engine::Action call_action);
};
