/*
 * Registers the scene's section references under their field names and sets the flow going through
 * the loader.
 */
#include "game/flow/section_control.h"

#include "engine/core/component_registry.h"
#include "game/flow/section.h"

ENGINE_REGISTER_COMPONENT(Section_Control);

void Section_Control::Reflect(engine::Fields& f) {
    f.Field("Loader_Section", Loader_Section)
        .Field("Home_Section", Home_Section, engine::Required)  // the loader starts it unchecked
        .Field("Game_Section", Game_Section)
        .Field("Level_Complete_Section", Level_Complete_Section)
        .Field("Level_Failed_Section", Level_Failed_Section)
        .Field("Achievement_Unlock_Section", Achievement_Unlock_Section);
}

void Section_Control::Start_Entry_Section() {
    // With no loader set in the scene this does nothing, and no other section is started in its
    // place.
    if (Loader_Section) Loader_Section->Start_Section();
}
