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
    Main_Game_Control* mgc = Quorv::MGC;
    if (!mgc) return;
    Home_Screen* self = this;
    const unsigned round = Auto_Play_Round;
    mgc->Call_Delay(engine::Action::From([self, round] { self->Auto_Play_Due(round); }, this),
                    Auto_Play_Delay);
}

void Home_Screen::Auto_Play_Due(unsigned round) {
    // A press scheduled before the shop or the settings opened or closed is not the one the
    // player waits for.
    if (Auto_Play_Held() || round != Auto_Play_Round) return;
    Play_Button_Clicked();
}

void Home_Screen::Play_Button_Clicked() {
    // A copy: the callback may show this screen again and replace the stored one.
    const engine::Action play = Play_Callback;
    if (play) play();
}

void Home_Screen::Hold_Auto_Play(Auto_Play_Holder holder) {
    Auto_Play_Holds |= static_cast<unsigned>(holder);
    ++Auto_Play_Round;
}

void Home_Screen::Release_Auto_Play(Auto_Play_Holder holder) {
    const auto bit = static_cast<unsigned>(holder);
    if (!(Auto_Play_Holds & bit)) return;
    Auto_Play_Holds &= ~bit;
    ++Auto_Play_Round;
    if (Auto_Play_Held()) return;
    // The shop or the settings may have been opened from another screen: then home is not up and waits for
    // nothing.
    if (Game_Object().Active_Self()) Auto_Play_Clicked();
}
