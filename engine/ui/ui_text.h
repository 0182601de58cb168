#pragma once
// A line or paragraph of text in the UI's font, laid out in the element's rectangle.
// An empty text draws nothing but, with Raycast_Target on, still receives touches
// (an invisible touch area). Subclass it for such areas.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_font.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

enum class UI_Text_Effect { None, Shadow, Outline };
std::span<const std::string_view> Enum_Names(UI_Text_Effect);

class UI_Text : public UI_Graphic {
  public:
    float Font_Size = 40.0f;  // canvas units
    UI_Text_Anchor Alignment = UI_Text_Anchor::Middle_Center;
    bool Wrap = true;
    float Line_Spacing = 1.0f;
    UI_Text_Effect Effect = UI_Text_Effect::None;
    vec4 Effect_Color{0.0f, 0.0f, 0.0f, 0.5f};
    vec2 Effect_Distance{2.0f, -2.0f};  // canvas units

    void Reflect(Fields& f) override;

    const std::string& Text() const { return text_; }
    // Keeps its buffer, so short counters change without allocating.
    void Set_Text(std::string_view text);
    // prefix, the number in decimal, suffix; through a stack buffer, so it allocates no more
    // than Set_Text (prefix and suffix past 40 characters are cut).
    void Set_Number(int value, std::string_view prefix = {}, std::string_view suffix = {});
    // Glyph quads of the current text and rect (laid out again when either changed).
    const std::vector<UI_Glyph_Quad>& Glyphs();
    int Line_Count();
    float Preferred_Width() const;

    void Populate(UI_Mesh_Builder& builder, const UI_Rect& local) override;

  private:
    void Relayout(const UI_Rect& local);
    std::string text_;
    std::vector<UI_Glyph_Quad> glyphs_;
    UI_Rect laid_out_rect_{};
    UI_Text_Layout_Options laid_out_options_{};
    std::string laid_out_text_;
    int lines_ = 0;
    bool laid_out_ = false;
};

}  // namespace engine
