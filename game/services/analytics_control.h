#pragma once
// The one place the game reports to the analytics service: level progression, shop and
// unlock decisions, ads. Each send builds its texts at the moment of the call.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Analytics;
}

class Analytics_Control : public engine::Component {
  public:
    // Kept for the scene; nothing reads it.
    bool Gameplay_Analytics = false;

    // "Level" and the level index in at least three digits: Level000, Level007, Level1234.
    static std::string Level_Name(int level_index);
    // Level_Name, "_", the scene being played, from Game_Control.
    std::string Level_Str() const;

    void Send_Level_Start();
    void Send_Level_Complete();
    void Send_Level_Fail();
    // No level-skip or per-section event is sent.
    void Send_Level_Skip() {}
    void Send_Level_Section_Start() {}
    void Send_Level_Section_Complete() {}

    void Send_Watch_Ad_Clicked_On_Shop(std::string_view item_name);
    void Send_Buy_Now_Clicked_On_Shop(std::string_view item_name);
    void Send_Watch_Ad_Clicked_On_Unlock_Screen(std::string_view item_name);
    void Send_Skip_Clicked_On_Unlock_Screen(std::string_view item_name);
    void Send_Buy_Now_Clicked_On_Unlock_Screen(std::string_view item_name);

    void Send_Interstitial_Ad_Show();
    void Send_Rewarded_Ad_Show();
    void Send_Rewarded_Ad_Watched();

    void Reflect(engine::Fields& f) override;
    // Initialises the analytics service, once, when the main scene is created.
    void Awake() override;

  private:
    void Send_Design(std::string_view prefix, std::string_view item_name);
    engine::Analytics& Service();

    engine::Analytics* analytics_ = nullptr;
};
