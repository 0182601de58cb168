/*
 * Drives one image's fade alpha: Awake clears it, Flash raises it and lets it fade, and Showing
 * reads it back.
 */
#include "game/ui/hit_flash.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/ui/ui_image.h"

ENGINE_REGISTER_COMPONENT(Hit_Flash);

void Hit_Flash::Reflect(engine::Fields& f) {
    f.Field("Flash_Image", Flash_Image, engine::Required).Field("Fade_Time", Fade_Time);
}

void Hit_Flash::Awake() {
    if (Flash_Image) Flash_Image->Cross_Fade_Alpha(0.0f, 0.0f, false);
}

void Hit_Flash::Flash() {
    if (!Flash_Image) return;
    // Takes no time, so a hit during an earlier fade starts again from full strength.
    Flash_Image->Cross_Fade_Alpha(1.0f, 0.0f, false);
    Flash_Image->Cross_Fade_Alpha(0.0f, Fade_Time, false);
}

bool Hit_Flash::Showing() const {
    return Flash_Image && Flash_Image->Fade_Alpha() > 0.0f;
}
