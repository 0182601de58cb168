#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/ui_layout_group.h"
#include "tests/engine/ui/ui_test_helpers.h"

using engine::UI_Rect;
using engine::vec2;

namespace {

void Expect_Rect(const UI_Rect& r, vec2 min, vec2 max) {
    EXPECT_NEAR(r.Min.x, min.x, 0.01f);
    EXPECT_NEAR(r.Min.y, min.y, 0.01f);
    EXPECT_NEAR(r.Max.x, max.x, 0.01f);
    EXPECT_NEAR(r.Max.y, max.y, 0.01f);
}

struct Layout_Case {
    int Width, Height;
    float Match;
    vec2 Corner_Min, Corner_Max;    // top-right badge, screen pixels
    vec2 Stretch_Min, Stretch_Max;  // bottom-half bar, screen pixels
};

}  // namespace

// A badge pinned to the top-right corner and a bar stretched over the bottom half keep
// their places as the screen changes size.
TEST(UI_Layout, Anchors_And_Pivot_At_Two_Screen_Sizes) {
    const Layout_Case cases[] = {
        // Reference size: one pixel per unit.
        {1080, 1920, 0.0f, {860, 30}, {1060, 130}, {20, 960}, {1060, 1920}},
        // Half the size, matched on width: everything halves.
        {540, 960, 0.0f, {430, 15}, {530, 65}, {10, 480}, {530, 960}},
        // A wider phone matched on height: same pixel sizes, the bar stretches.
        {1440, 1920, 1.0f, {1220, 30}, {1420, 130}, {20, 960}, {1420, 1920}},
    };
    for (const Layout_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
        ui_test::Ui_World w(c.Width, c.Height, c.Match);
        auto& badge = *w.Element("Badge", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100})
                           .Get_Component<engine::Rect_Transform>();
        auto& bar = *w.Element("Bar", nullptr, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, 0})
                         .Get_Component<engine::Rect_Transform>();
        Expect_Rect(badge.Screen_Rect(), c.Corner_Min, c.Corner_Max);
        Expect_Rect(bar.Screen_Rect(), c.Stretch_Min, c.Stretch_Max);
        EXPECT_NEAR(badge.Rect().Height(), 100.0f, 0.01f);
        EXPECT_TRUE(badge.Contains_Screen_Point((c.Corner_Min + c.Corner_Max) * 0.5f));
        EXPECT_FALSE(badge.Contains_Screen_Point(c.Corner_Min - vec2(2.0f)));
    }
}

// Children lay out inside their parent's rectangle; the object's scale and position count.
TEST(UI_Layout, Children_Follow_Parent_Rect_Scale_And_Offset) {
    ui_test::Ui_World w;
    engine::Object& panel = w.Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
    engine::Object& child = w.Element("Child", &panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    auto* r = child.Get_Component<engine::Rect_Transform>();
    Expect_Rect(r->Canvas_Rect(), {110, 110}, {490, 290});

    panel.Transform().Set_Local_Scale({2, 2, 1});  // around the panel's pivot, its bottom-left
    Expect_Rect(r->Canvas_Rect(), {120, 120}, {880, 480});
    panel.Transform().Set_Local_Scale({1, 1, 1});
    child.Transform().Set_Local_Position({5, -5, 0});
    Expect_Rect(r->Canvas_Rect(), {115, 105}, {495, 285});
    // The UI system's pass gives the same placement.
    const auto& nodes = w.Ui().Layout({1080, 1920});
    ASSERT_EQ(nodes.size(), 3u);
    const auto& n = nodes[2];
    EXPECT_EQ(n.Owner, &child);
    const vec2 min = engine::UI_Apply(n.Canvas_From_Local, n.Local.Min);
    EXPECT_NEAR(min.x, 115.0f, 0.01f);
    EXPECT_NEAR(min.y, 105.0f, 0.01f);
}

TEST(UI_Layout, Vertical_Group_Stacks_Children_And_Fits_Content) {
    ui_test::Ui_World w;
    engine::Object& list = w.Element("List", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& group = list.Add_Component<engine::UI_Layout_Group>();
    group.Spacing = 10;
    group.Padding = {5, 5, 20, 20};
    group.Fit_Content = true;
    for (int i = 0; i < 3; ++i)
        w.Element("Row" + std::to_string(i), &list, {}, {}, {0.5f, 0.5f}, {}, {300, 100});
    w.Ui().Layout({1080, 1920});
    auto rect_of = [&](int i) {
        return list.Transform().Child(i)->Owner().Get_Component<engine::Rect_Transform>()->Canvas_Rect();
    };
    Expect_Rect(rect_of(0), {5, 1800}, {305, 1900});
    Expect_Rect(rect_of(2), {5, 1580}, {305, 1680});
    EXPECT_NEAR(list.Get_Component<engine::Rect_Transform>()->Rect().Height(), 20 + 300 + 20 + 20, 0.01f);
}

// A grid's column count came from sizes read from the scene through a float-to-int conversion
// that overflowed (undefined) for a huge width or a tiny cell.
TEST(UI_Layout, Grid_Fits_Columns_For_Any_Sizes) {
    const float nan = std::nanf("");
    const struct {
        const char* What;
        float Width, Cell, Spacing;
        int Row_Of_Last;  // of four children
    } cases[] = {
        {"plain", 250, 100, 0, 1},
        {"huge width", 1e30f, 100, 0, 0},
        {"tiny cell", 1000, 1e-30f, 0, 0},
        {"negative cell", 1000, -1e30f, 0, 0},
        {"huge spacing", 1000, 100, 1e30f, 3},
        {"nan width", nan, 100, 0, 3},
    };
    for (const auto& c : cases) {
        ui_test::Ui_World w;
        engine::Object& grid = w.Element("Grid", nullptr, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {c.Width, 500});
        auto& group = grid.Add_Component<engine::UI_Layout_Group>();
        group.Direction = engine::UI_Layout_Direction::Grid;
        group.Cell_Size = {c.Cell, 100};
        group.Spacing = c.Spacing;
        for (int i = 0; i < 4; ++i) w.Element("Cell" + std::to_string(i), &grid, {}, {}, {0, 1}, {}, {});
        group.Arrange();
        const auto* last = grid.Transform().Child(3)->Owner().Get_Component<engine::Rect_Transform>();
        const float row_y = -last->Anchored_Position.y;
        EXPECT_NEAR(row_y, float(c.Row_Of_Last) * (100 + c.Spacing), 1e-3f * std::abs(row_y) + 0.01f)
            << c.What;
    }
}
