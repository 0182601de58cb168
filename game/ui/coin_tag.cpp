/*
 * Lays out a coin icon and its text as one centred pair, measuring from the rest position stored
 * in Awake, so repeated calls to Show do not add up.
 */
#include "game/ui/coin_tag.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"

ENGINE_REGISTER_COMPONENT(Coin_Tag);

void Coin_Tag::Reflect(engine::Fields& f) {
    f.Field("Icon", Icon, engine::Required).Field("Gap", Gap);
}

void Coin_Tag::Awake() {
    rest_ = engine::Rect_Transform::Of(Game_Object()).Anchored_Position;
}

void Coin_Tag::Show(bool shown) {
    engine::Rect_Transform& text_rect = engine::Rect_Transform::Of(Game_Object());
    text_rect.Anchored_Position = rest_;
    if (!Icon) return;
    Icon->Game_Object().Set_Active(shown);
    const engine::UI_Text* text = Get_Component<engine::UI_Text>();
    if (!shown || !text) return;
    const float icon_width = Icon->Size().x;
    const float line = text->Preferred_Width();
    // With a line of 200, a gap of 18 and an icon of 40, the icon's x is -138 and the text moves
    // right by 29.
    Icon->Anchored_Position.x = -0.5f * line - Gap - 0.5f * icon_width;
    text_rect.Anchored_Position.x = rest_.x + 0.5f * (icon_width + Gap);
}
