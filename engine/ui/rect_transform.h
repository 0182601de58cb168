#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle (the object's
// Transform parent chain, up to the UI_Canvas). Canvas units, origin at the canvas's
// bottom-left, +Y up; screen pixels have a top-left origin.
//
// Placement: the anchors pick a reference area of the parent (0..1 of its width and
// height); the element's size is that area plus Size_Delta; its pivot sits at
// Anchored_Position from the anchors' reference point. The object's Transform also
// counts: local position (x, y) adds to Anchored_Position, local scale (x, y) and the
// Z rotation apply around the pivot and to the children (bumps, press feedback).
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UI_Canvas;
class UI_Graphic;
class UI_Canvas_Group;
class UI_Scroll_View;
class UI_Layout_Group;

class Rect_Transform : public Component {
  public:
    vec2 Anchor_Min{0.5f, 0.5f};
    vec2 Anchor_Max{0.5f, 0.5f};
    vec2 Pivot{0.5f, 0.5f};
    vec2 Anchored_Position{0.0f};
    vec2 Size_Delta{100.0f, 100.0f};
    // Clips what its subtree draws and receives to this rectangle (scroll viewports).
    bool Clip_Children = false;

    void Reflect(Fields& f) override;

    // Fill the parent (anchors 0..1, no size delta, no offset).
    void Set_Stretch();
    // Size in canvas units along one axis (0 = x, 1 = y), keeping the anchors.
    void Set_Size_With_Current_Anchors(int axis, float size);

    // The element's own rectangle in canvas units, relative to its pivot (before scale).
    UI_Rect Rect() const;
    vec2 Size() const { return Rect().Size(); }
    // Bounds on the canvas (canvas units) and on the screen (pixels, top-left origin),
    // with scale and rotation; computed now from the parent chain and the screen size.
    UI_Rect Canvas_Rect() const;
    UI_Rect Screen_Rect() const;
    bool Contains_Screen_Point(vec2 pixel) const;
    // From this element's local space (origin at its pivot) to canvas units.
    UI_Matrix Canvas_From_Local() const;
    UI_Canvas* Canvas() const;

    // Extra scale of the drawn element only, used by button press feedback.
    float Visual_Scale = 1.0f;

    // Siblings found once so the UI system needs no search per frame.
    UI_Graphic* Graphic() const { return graphic_; }
    UI_Canvas_Group* Canvas_Group() const { return group_; }
    UI_Scroll_View* Scroll_View() const { return scroll_; }
    UI_Layout_Group* Layout_Group() const { return layout_; }
    UI_Canvas* Own_Canvas() const { return canvas_; }

    // Set by the UI components of the same object.
    void Attach_Graphic(UI_Graphic* g) { graphic_ = g; }
    void Attach_Group(UI_Canvas_Group* g) { group_ = g; }
    void Attach_Scroll_View(UI_Scroll_View* s) { scroll_ = s; }
    void Attach_Layout_Group(UI_Layout_Group* l) { layout_ = l; }
    void Attach_Canvas(UI_Canvas* c) { canvas_ = c; }

    // Lays out a child inside a parent: parent rect (relative to the parent's pivot) and
    // the parent's matrix in, the child's rect and matrix out. A null rect fills the parent.
    static void Layout_Child(const UI_Rect& parent_rect, const UI_Matrix& parent_m,
                             const Rect_Transform* rect, const engine::Transform& transform,
                             UI_Rect& out_rect, UI_Matrix& out_m);

    // Finds the object's Rect_Transform, adding one when missing.
    static Rect_Transform& Of(Object& object);

  private:
    UI_Graphic* graphic_ = nullptr;
    UI_Canvas_Group* group_ = nullptr;
    UI_Scroll_View* scroll_ = nullptr;
    UI_Layout_Group* layout_ = nullptr;
    UI_Canvas* canvas_ = nullptr;
};

}  // namespace engine
