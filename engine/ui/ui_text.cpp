/*
 * Turns text into glyph quads and draws them from the font's atlas. Setters and public fields only
 * store values; Relayout compares them with the inputs of the last layout and works again when one
 * differs, so Glyphs, Line_Count and Populate go through it first. The cached quads serve both the
 * effect copies and the text itself.
 */
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <charconv>

#include "engine/core/component_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Text);

std::span<const std::string_view> Enum_Names(UI_Text_Effect) {
    static constexpr std::string_view names[] = {"None", "Shadow", "Outline"};
    return names;
}

void UI_Text::Reflect(Fields& f) {
    UI_Graphic::Reflect(f);
    f.Field("Text", text_)
        .Field("Font_Size", Font_Size)
        .Field("Alignment", Alignment)
        .Field("Wrap", Wrap)
        .Field("Line_Spacing", Line_Spacing)
        .Field("Effect", Effect)
        .Field("Effect_Color", Effect_Color)
        .Field("Effect_Distance", Effect_Distance);
}

void UI_Text::Set_Text(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
}

void UI_Text::Set_Number(int value, std::string_view prefix, std::string_view suffix) {
    constexpr std::size_t Affix_Max = 40;
    // Both affixes at full length and the longest int need 40 + 11 + 40 = 91 of the 96 bytes, so
    // neither the copies nor to_chars can run out of room.
    char buffer[2 * Affix_Max + 16];  // an int takes at most 11 characters
    prefix = prefix.substr(0, Affix_Max);
    suffix = suffix.substr(0, Affix_Max);
    char* p = std::copy(prefix.begin(), prefix.end(), buffer);
    p = std::to_chars(p, buffer + sizeof buffer, value).ptr;
    p = std::copy(suffix.begin(), suffix.end(), p);
    Set_Text(std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

namespace {
bool Same(const UI_Text_Layout_Options& a, const UI_Text_Layout_Options& b) {
    return a.Font_Size == b.Font_Size && a.Alignment == b.Alignment && a.Wrap == b.Wrap &&
           a.Line_Spacing == b.Line_Spacing;
}
}  // namespace

void UI_Text::Relayout(const UI_Rect& local) {
    const UI_Text_Layout_Options options{Font_Size, Alignment, Wrap, Line_Spacing};
    // Compares contents instead of relying on a changed flag, because the public fields can be
    // written without a setter.
    if (laid_out_ && local == laid_out_rect_ && Same(options, laid_out_options_) && text_ == laid_out_text_)
        return;
    const UI_Font* font = System()->Font();
    // Leaves laid_out_ as it was, so without a font nothing is recorded as a finished layout.
    if (!font) {
        glyphs_.clear();
        lines_ = 0;
        return;
    }
    lines_ = font->Layout(text_, local, options, glyphs_);
    laid_out_rect_ = local;
    laid_out_options_ = options;
    laid_out_text_.assign(text_);
    laid_out_ = true;
}

const std::vector<UI_Glyph_Quad>& UI_Text::Glyphs() {
    Relayout(Rect().Rect());
    return glyphs_;
}

int UI_Text::Line_Count() {
    Relayout(Rect().Rect());
    return lines_;
}

float UI_Text::Preferred_Width() const {
    const UI_Font* font = System()->Font();
    return font ? font->Line_Width(text_, Font_Size) : 0.0f;
}

void UI_Text::Populate(UI_Mesh_Builder& b, const UI_Rect& local) {
    if (text_.empty()) return;
    Relayout(local);
    const UI_Font* font = System()->Font();
    if (!font || glyphs_.empty()) return;
    const Image_Data* atlas = &font->Atlas();
    if (Effect != UI_Text_Effect::None) {
        vec4 ec = Effect_Color;
        // The builder's alpha already includes Color.w, so dividing it out leaves the tint, fade
        // and group share. With Color.w 0.5 and a builder alpha of 0.25 the factor is 0.5. A zero
        // Color.w skips the division.
        ec.w *= Color.w > 0.0f ? b.Color.w / Color.w : b.Color.w;
        const vec2 d = Effect_Distance;
        const vec2 shadow[] = {d};
        const vec2 outline[] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        const std::span<const vec2> offsets =
            Effect == UI_Text_Effect::Shadow ? std::span<const vec2>(shadow) : std::span<const vec2>(outline);
        // Copies go in before the text so that the text lies on top: one for a shadow, four
        // diagonal ones for an outline.
        for (const vec2 off : offsets)
            for (const UI_Glyph_Quad& q : glyphs_)
                b.Quad(atlas, UI_Rect{q.Rect.Min + off, q.Rect.Max + off}, q.Uv_Min, q.Uv_Max, ec);
    }
    for (const UI_Glyph_Quad& q : glyphs_) b.Quad(atlas, q.Rect, q.Uv_Min, q.Uv_Max);
}

}  // namespace engine
