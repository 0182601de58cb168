/*
 * Gives the registry's static pointers their storage, all null at program start.
 * Main_Game_Control::Awake writes fourteen of the sixteen slots and leaves Level_Control and
 * Player_Control alone.
 */
#include "game/core/quorv.h"

::Main_Game_Control* Quorv::MGC = nullptr;
::Main_Game_Control* Quorv::Main_Game_Control = nullptr;
::UI_Control* Quorv::UI_Control = nullptr;
::Input_Control* Quorv::Input_Control = nullptr;
::Section_Control* Quorv::Section_Control = nullptr;
::Game_Control* Quorv::Game_Control = nullptr;
::Level_Control* Quorv::Level_Control = nullptr;
::Player_Control* Quorv::Player_Control = nullptr;
::Camera_Control* Quorv::Camera_Control = nullptr;
::Audio_Control* Quorv::Audio_Control = nullptr;
::Analytics_Control* Quorv::Analytics_Control = nullptr;
::Monetization_Control* Quorv::Monetization_Control = nullptr;
::Shop_Control* Quorv::Shop_Control = nullptr;
::Achievement_Control* Quorv::Achievement_Control = nullptr;
::Settings* Quorv::Settings = nullptr;
::Game_Elements* Quorv::Game_Elements = nullptr;

// Only the pointers are reset; the objects they named are not destroyed. A slot added to the class
// must be reset here too, or it goes on pointing at an object of the earlier scene.
void Quorv::Clear() {
    MGC = nullptr;
    Main_Game_Control = nullptr;
    UI_Control = nullptr;
    Input_Control = nullptr;
    Section_Control = nullptr;
    Game_Control = nullptr;
    Level_Control = nullptr;
    Player_Control = nullptr;
    Camera_Control = nullptr;
    Audio_Control = nullptr;
    Analytics_Control = nullptr;
    Monetization_Control = nullptr;
    Shop_Control = nullptr;
    Achievement_Control = nullptr;
    Settings = nullptr;
    Game_Elements = nullptr;
}
