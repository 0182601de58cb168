#include "game/flow/achievement_unlock_section.h"

#include "engine/core/component_registry.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/section_control.h"
#include "game/shop/achievement_control.h"

ENGINE_REGISTER_COMPONENT(Achievement_Unlock_Section);

void Achievement_Unlock_Section::Start_Section() {
    // The unlock check reads the index of the level just completed: it is advanced only after.
    if (Achievement_Control* unlocks = Quorv::Achievement_Control)
        unlocks->Unlock_Achievements(engine::Bind<&Achievement_Unlock_Section::Unlock_Show_Complete>(this));
    else
        Unlock_Show_Complete();  // no unlock controller: nothing unlocks
}

void Achievement_Unlock_Section::Unlock_Show_Complete() {
    // Advanced for a single level too: the bot's row waits for the index to move on.
    Quorv::Game_Control->Finish_Current_Level();
    End_Section();
    if (Quorv::Game_Control->Single_Level()) {
        Quorv::Game_Control->End_Single_Level();
        return;
    }
    if (Section* game = Quorv::Section_Control->Game_Section) game->Start_Section();
}
