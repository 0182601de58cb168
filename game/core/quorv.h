#pragma once
// The registry: how every component reaches the long-lived main-scene controllers and,
// while a level is loaded, that level's controller and player. It owns nothing.

class Main_Game_Control;
class UI_Control;
class Input_Control;
class Section_Control;
class Game_Control;
class Level_Control;
class Player_Control;
class Camera_Control;
class Audio_Control;
class Analytics_Control;
class Monetization_Control;
class Shop_Control;
class Achievement_Control;
class Settings;
class Game_Elements;

class Quorv {
  public:
    Quorv() = delete;

    static ::Main_Game_Control* MGC;
    static ::Main_Game_Control* Main_Game_Control;
    static ::UI_Control* UI_Control;
    static ::Input_Control* Input_Control;
    static ::Section_Control* Section_Control;
    static ::Game_Control* Game_Control;
    static ::Level_Control* Level_Control;
    static ::Player_Control* Player_Control;
    static ::Camera_Control* Camera_Control;
    static ::Audio_Control* Audio_Control;
    static ::Analytics_Control* Analytics_Control;
    static ::Monetization_Control* Monetization_Control;
    static ::Shop_Control* Shop_Control;
    static ::Achievement_Control* Achievement_Control;
    static ::Settings* Settings;
    static ::Game_Elements* Game_Elements;

    // Empties every slot; a new main scene (or a test) starts from nothing.
    static void Clear();
};
