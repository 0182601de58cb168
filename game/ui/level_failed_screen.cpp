/*
 * Shows and hides the panel of a lost level and runs the action given to the latest Show when next
 * is clicked; the handler itself does not hide the panel.
 */
#include "game/ui/level_failed_screen.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"

ENGINE_REGISTER_COMPONENT(Level_Failed_Screen);

void Level_Failed_Screen::Reflect(engine::Fields& f) {
    f.Method<&Level_Failed_Screen::Next_Clicked>("Next_Clicked", this);
}

void Level_Failed_Screen::Show(engine::Action next_callback) {
    Next_Callback = std::move(next_callback);
    Game_Object().Set_Active(true);
}

void Level_Failed_Screen::Hide() {
    Game_Object().Set_Active(false);
}

void Level_Failed_Screen::Next_Clicked() {
    if (Next_Callback) Next_Callback();
}
