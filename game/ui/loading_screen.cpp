#include "game/ui/loading_screen.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/ui_image.h"

ENGINE_REGISTER_COMPONENT(Loading_Screen);

void Loading_Screen::Reflect(engine::Fields& f) {
    f.Field("Start_Black", Start_Black)
        .Field("Fade_Duration", Fade_Duration)
        .Field("Prevent_Touch", Prevent_Touch)
        .Field("_Fade_Image", _Fade_Image);
}

engine::UI_Image* Loading_Screen::Fade_Image() {
    // A reference we have not seen before is alive now (scene fields are set before
    // creation); from then on its life token tells whether it is still there.
    if (_Fade_Image != seen_image_) Track(_Fade_Image);
    if (!_Fade_Image || !seen_life_->Alive) Track(_Fade_Image = Get_Component<engine::UI_Image>());
    return _Fade_Image;
}

void Loading_Screen::Track(engine::UI_Image* image) {
    seen_image_ = image;
    seen_life_ = image ? image->Life_Token() : nullptr;
}

void Loading_Screen::Awake() {
    engine::UI_Image* image = Fade_Image();
    if (!image) return;
    image->Set_Enabled(true);
    if (Start_Black) {
        image->Cross_Fade_Alpha(1.0f, 0.0f, false);
        Set_Prevent_Touch(true);
    } else {
        image->Cross_Fade_Alpha(0.0f, 0.0f, false);
        Set_Prevent_Touch(false);
    }
}

void Loading_Screen::Show() {
    Show(Fade_Duration);
}

void Loading_Screen::Show(float fade_duration) {
    if (engine::UI_Image* image = Fade_Image()) image->Cross_Fade_Alpha(1.0f, fade_duration, false);
    Set_Prevent_Touch(true);
}

void Loading_Screen::Hide() {
    Hide(Fade_Duration);
}

void Loading_Screen::Hide(float fade_duration) {
    if (engine::UI_Image* image = Fade_Image()) image->Cross_Fade_Alpha(0.0f, fade_duration, false);
    Set_Prevent_Touch(false);
}

void Loading_Screen::Set_Prevent_Touch(bool prevent) {
    // With blocking not allowed, a show leaves the flag as it was; a hide still clears it.
    if (prevent && !Prevent_Touch) return;
    if (engine::UI_Image* image = Fade_Image()) image->Raycast_Target = prevent;
}
