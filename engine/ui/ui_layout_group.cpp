/*
 * Lays out an object's children by writing their anchors, positions and, in a grid, sizes. Arrange
 * walks the children once with a cursor measured right and down from the top-left corner, and
 * records in extent how far the last one placed reaches. Fit_Content then turns that extent into
 * the object's own size along one axis.
 */
#include "engine/ui/ui_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Layout_Group);

std::span<const std::string_view> Enum_Names(UI_Layout_Direction) {
    static constexpr std::string_view names[] = {"Vertical", "Horizontal", "Grid"};
    return names;
}

void UI_Layout_Group::Reflect(Fields& f) {
    f.Field("Direction", Direction)
        .Field("Spacing", Spacing)
        .Field("Padding", Padding)
        .Field("Cell_Size", Cell_Size)
        .Field("Columns", Columns)
        .Field("Fit_Content", Fit_Content);
}

void UI_Layout_Group::Awake() {
    Rect_Transform& r = Rect_Transform::Of(Game_Object());
    if (!r.Layout_Group()) r.Attach_Layout_Group(this);
}

void UI_Layout_Group::On_Destroy() {
    if (auto* r = Get_Component<Rect_Transform>(); r && r->Layout_Group() == this)
        r->Attach_Layout_Group(nullptr);
}

void UI_Layout_Group::Arrange() {
    Rect_Transform* own = Get_Component<Rect_Transform>();
    if (!own) return;
    const float left = Padding.x, right = Padding.y, top = Padding.z, bottom = Padding.w;
    const float width = own->Rect().Width();
    int columns = Columns;
    if (Direction == UI_Layout_Direction::Grid && columns <= 0) {
        // Sizes from a scene can make this anything, not a number included; an int must hold it.
        const float fit =
            std::floor((width - left - right + Spacing) / std::max(Cell_Size.x + Spacing, 1e-3f));
        // A NaN fit fails the comparison and gives one column, and the cap keeps the cast in
        // range. A width of 320 without padding, with cells of 100 and spacing of 10, gives 330 /
        // 110 = 3 columns. Columns is at least 1 in a grid, as the division by it below needs.
        columns = fit >= 1.0f ? static_cast<int>(std::min(fit, 1e6f)) : 1;
    }
    float x = left, y = top, extent = 0.0f;
    int index = 0;
    for (const engine::Transform* t : Game_Object().Transform().Children()) {
        Object& child = t->Owner();
        // Skipped children do not advance index or the cursor, so they leave no gap.
        if (!child.Active_Self() || child.Destroy_Requested()) continue;
        Rect_Transform* r = child.Get_Component<Rect_Transform>();
        if (!r) continue;
        // Children hang from the top-left corner; a child's size is its Size_Delta.
        r->Anchor_Min = r->Anchor_Max = vec2(0.0f, 1.0f);
        if (Direction == UI_Layout_Direction::Grid) r->Size_Delta = Cell_Size;
        const vec2 size = r->Size_Delta;
        if (Direction == UI_Layout_Direction::Grid) {
            const int col = index % columns, row = index / columns;
            x = left + float(col) * (Cell_Size.x + Spacing);
            y = top + float(row) * (Cell_Size.y + Spacing);
            extent = y + Cell_Size.y;
        }
        // The position is that of the pivot, and y is negated because the cursor runs down while
        // the canvas runs up. A 100 by 40 child with a centred pivot at cursor (10, 20) gets (60,
        // -40).
        r->Anchored_Position = vec2(x + r->Pivot.x * size.x, -(y + (1.0f - r->Pivot.y) * size.y));
        if (Direction == UI_Layout_Direction::Vertical) {
            // Taken before the spacing is added, so no gap follows the last child.
            extent = y + size.y;
            y += size.y + Spacing;
        } else if (Direction == UI_Layout_Direction::Horizontal) {
            extent = x + size.x;
            x += size.x + Spacing;
        }
        ++index;
    }
    if (!Fit_Content) return;
    // A grid grows in height only, since its width may decide the column count. With no children
    // placed, just the padding remains.
    if (Direction == UI_Layout_Direction::Horizontal)
        own->Set_Size_With_Current_Anchors(0, (index ? extent : left) + right);
    else
        own->Set_Size_With_Current_Anchors(1, (index ? extent : top) + bottom);
}

}  // namespace engine
