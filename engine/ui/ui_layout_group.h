#pragma once
// Places the active children of its object in a row, a column or a grid, in sibling
// order, before each layout pass; with Fit_Content the object's own rectangle grows to
// hold them (a scroll view's content). Children keep their own sizes except in a grid,
// where every child takes Cell_Size. Rows start at the top-left.
#include <span>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

enum class UI_Layout_Direction { Vertical, Horizontal, Grid };
std::span<const std::string_view> Enum_Names(UI_Layout_Direction);

class UI_Layout_Group : public Component {
  public:
    UI_Layout_Direction Direction = UI_Layout_Direction::Vertical;
    float Spacing = 0.0f;
    vec4 Padding{0.0f};  // left, right, top, bottom
    vec2 Cell_Size{100.0f, 100.0f};
    int Columns = 0;  // grid: 0 fits as many as the width holds
    bool Fit_Content = false;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Destroy() override;

    // Positions the children now (the UI system calls it each layout pass).
    void Arrange();
};

}  // namespace engine
