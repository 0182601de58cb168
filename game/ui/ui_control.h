#pragma once
// The root of the game's screen-space UI: one reference to each screen and popup, all set
// in the scene. Every other part reaches a screen through here (Quorv::UI_Control).
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {
class UI_Text;
}
class Screen_Touch;
class Loading_Screen;
class Home_Screen;
class Game_Screen;
class Level_Completed_Screen;
class Level_Failed_Screen;
class Shop_Screen;
class Achievement_Show_Screen;
class Tutorial_Elements;
class Message_Popup;
class Not_Enough_Coins_Popup;

class UI_Control : public engine::Component {
  public:
    // Kept with the screens; no code reads it through this root.
    ::Screen_Touch* Screen_Touch = nullptr;
    ::Loading_Screen* Loading_Screen = nullptr;
    ::Home_Screen* Home_Screen = nullptr;
    ::Game_Screen* Game_Screen = nullptr;
    ::Level_Completed_Screen* Level_Completed_Screen = nullptr;
    ::Level_Failed_Screen* Level_Failed_Screen = nullptr;
    ::Shop_Screen* Shop_Screen = nullptr;
    ::Achievement_Show_Screen* Achievement_Show_Screen = nullptr;
    engine::UI_Text* Coins_Indicator = nullptr;
    ::Tutorial_Elements* Tutorial_Elements = nullptr;
    ::Message_Popup* Message_Popup_Control = nullptr;
    ::Not_Enough_Coins_Popup* Not_Enough_Coins_Popup_Control = nullptr;

    // Does nothing; kept for the scene's buttons.
    void Play_Confetti_Level_Part();
    // Refreshes every on-screen counter after coins or balls changed or a level linked.
    void Update_All();

    void Reflect(engine::Fields& f) override;
};
