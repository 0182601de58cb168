/*
 * Hands the fill ratio straight to the image, without limiting it to 0 to 1 here; with no image
 * set, showing and hiding still work.
 */
#include "game/ui/progress_bar.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/ui/ui_image.h"

ENGINE_REGISTER_COMPONENT(Progress_Bar);

void Progress_Bar::Reflect(engine::Fields& f) {
    f.Field("Progress_Fill", Progress_Fill);
}

void Progress_Bar::Show() {
    Game_Object().Set_Active(true);
    Set_Progress(0.0f);
}

void Progress_Bar::Hide() {
    Game_Object().Set_Active(false);
}

void Progress_Bar::Set_Progress(float ratio) {
    if (Progress_Fill) Progress_Fill->Set_Fill_Amount(ratio);
}
