#include "game/ui/home_screen.h"

#include <utility>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(Home_Screen);

namespace {
constexpr float Auto_Play_Delay = 1.0f;
}

void Home_Screen::Reflect(engine::Fields& f) {
    f.Method<&Home_Screen::Play_Button_Clicked>("Play_Button_Clicked", this);
}

void Home_Screen::Show(engine::Action play_callback) {
    Play_Callback = std::move(play_callback);
    Game_Object().Set_Active(true);
    Auto_Play_Clicked();
}

void Home_Screen::Hide() {
    Game_Object().Set_Active(false);
}

void Home_Screen::Auto_Play_Clicked() {
    if (Main_Game_Control* mgc = Quorv::MGC)
        mgc->Call_Delay(engine::Bind<&Home_Screen::Play_Button_Clicked>(this), Auto_Play_Delay);
}

void Home_Screen::Play_Button_Clicked() {
    // A copy: the callback may show this screen again and replace the stored one.
    const engine::Action play = Play_Callback;
    if (play) play();
}
