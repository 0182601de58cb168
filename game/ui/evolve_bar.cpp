/*
 * Passes a fill ratio and a stage name on to two scene widgets and keeps neither value itself;
 * when a widget is missing, its setter does nothing.
 */
#include "game/ui/evolve_bar.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

ENGINE_REGISTER_COMPONENT(Evolve_Bar);

void Evolve_Bar::Reflect(engine::Fields& f) {
    f.Field("Progress_Fill", Progress_Fill, engine::Required)
        .Field("Evolve_Name_Text", Evolve_Name_Text, engine::Required);
}

void Evolve_Bar::Show() {
    Game_Object().Set_Active(true);
    // Only the fill is reset here; the name stays as last set until Set_Name is called.
    Set_Progress(0.0f);
}

void Evolve_Bar::Hide() {
    Game_Object().Set_Active(false);
}

void Evolve_Bar::Set_Progress(float ratio) {
    if (Progress_Fill) Progress_Fill->Set_Fill_Amount(ratio);
}

void Evolve_Bar::Set_Name(std::string_view evolve_name) {
    if (Evolve_Name_Text) Evolve_Name_Text->Set_Text(evolve_name);
}
