/*
 * Works out where a UI element lies by climbing from its object to the nearest canvas, then
 * placing each level inside its parent on the way back down. Compute does the walk and
 * Layout_Child a single step of it. The public queries run the walk afresh on each call and cache
 * nothing, so a parent moved or a screen resized shows in the next result. Screen queries go
 * through the canvas, or flip y by the screen height when there is none.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/ui_canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT_ORDER(Rect_Transform, -100);

void Rect_Transform::Reflect(Fields& f) {
    f.Field("Anchor_Min", Anchor_Min)
        .Field("Anchor_Max", Anchor_Max)
        .Field("Pivot", Pivot)
        .Field("Anchored_Position", Anchored_Position)
        .Field("Size_Delta", Size_Delta)
        .Field("Clip_Children", Clip_Children);
}

void Rect_Transform::Set_Stretch() {
    Anchor_Min = vec2(0.0f);
    Anchor_Max = vec2(1.0f);
    Anchored_Position = vec2(0.0f);
    Size_Delta = vec2(0.0f);
}

Rect_Transform& Rect_Transform::Of(Object& object) {
    if (auto* r = object.Get_Component<Rect_Transform>()) return *r;
    return object.Add_Component<Rect_Transform>();
}

// Anchors and sizes are resolved in the parent's pivot-relative space, and the parent's matrix
// then carries the result to the canvas. With a parent rect of -100..100 in x, anchors 0..1,
// Size_Delta.x of -20 and a centred pivot, the width is 200 - 20 = 180, the pivot lands on 0 and
// out_rect spans -90..90.
void Rect_Transform::Layout_Child(const UI_Rect& parent_rect, const UI_Matrix& parent_m,
                                  const Rect_Transform* r, const engine::Transform& t, UI_Rect& out_rect,
                                  UI_Matrix& out_m) {
    const vec2 parent_size = parent_rect.Size();
    vec2 size, pivot, pos;
    float visual = 1.0f;
    if (r) {
        const vec2 amin = parent_rect.Min + r->Anchor_Min * parent_size;
        const vec2 amax = parent_rect.Min + r->Anchor_Max * parent_size;
        size = (amax - amin) + r->Size_Delta;
        pivot = r->Pivot;
        pos = amin + (amax - amin) * pivot + r->Anchored_Position;
        // Goes into the matrix and not the size, so layout numbers stay put while the element, and
        // whatever is laid out through its matrix, shrinks.
        visual = r->Visual_Scale;
    } else {
        size = parent_size;
        pivot = vec2(0.5f);
        pos = parent_rect.Center();
    }
    pos += vec2(t.Local_Position());
    // The pivot is the local origin: a width of 100 with pivot 0.25 gives -25..75.
    out_rect = UI_Rect{-pivot * size, (vec2(1.0f) - pivot) * size};
    const vec3 s = t.Local_Scale() * visual;
    const quat q = t.Local_Rotation();
    // Only x and y of the rotated axes are kept, so a turn about X or Y flattens the element
    // instead of giving perspective.
    vec2 ax(s.x, 0.0f), ay(0.0f, s.y);
    if (q != quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        ax = vec2(q * vec3(s.x, 0.0f, 0.0f));
        ay = vec2(q * vec3(0.0f, s.y, 0.0f));
    }
    UI_Matrix local(1.0f);
    local[0] = vec3(ax, 0.0f);
    local[1] = vec3(ay, 0.0f);
    local[2] = vec3(pos, 1.0f);
    out_m = parent_m * local;
}

namespace {

// Rect and matrix of an object from its canvas down; the nearest canvas is the root.
// An object under no canvas lays out against the screen at one unit per pixel.
void Compute(const Object& o, UI_Rect& rect, UI_Matrix& m) {
    const auto* r = o.Get_Component<Rect_Transform>();
    const UI_Canvas* canvas = r ? r->Own_Canvas() : o.Get_Component<UI_Canvas>();
    // Covers an object whose canvas has not been attached to its Rect_Transform.
    if (!canvas) canvas = o.Get_Component<UI_Canvas>();
    const engine::Transform* parent = o.Transform().Parent();
    // The root ignores its own anchors and Transform. Its rect starts at 0,0 whatever its pivot,
    // which puts the canvas origin at the bottom-left.
    if (canvas || !parent) {
        vec2 size;
        if (canvas) {
            size = canvas->Size();
        } else {
            const Screen& s = Screen::Of(o.Scene_World());
            size = vec2(float(s.Width), float(s.Height));
        }
        rect = UI_Rect{vec2(0.0f), size};
        m = UI_Matrix(1.0f);
        return;
    }
    UI_Rect pr;
    UI_Matrix pm;
    Compute(parent->Owner(), pr, pm);
    Rect_Transform::Layout_Child(pr, pm, r, o.Transform(), rect, m);
}

// Takes all four corners because rotation can make any of them the extreme: a -1..1 square turned
// by 45 degrees has bounds of about -1.41..1.41.
UI_Rect Bounds(const UI_Rect& local, const UI_Matrix& m) {
    const vec2 c[4] = {UI_Apply(m, local.Min), UI_Apply(m, {local.Max.x, local.Min.y}),
                       UI_Apply(m, local.Max), UI_Apply(m, {local.Min.x, local.Max.y})};
    UI_Rect b{c[0], c[0]};
    for (const vec2& p : c) {
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    return b;
}

}  // namespace

UI_Rect Rect_Transform::Rect() const {
    UI_Rect r;
    UI_Matrix m;
    Compute(Game_Object(), r, m);
    return r;
}

UI_Matrix Rect_Transform::Canvas_From_Local() const {
    UI_Rect r;
    UI_Matrix m;
    Compute(Game_Object(), r, m);
    return m;
}

UI_Rect Rect_Transform::Canvas_Rect() const {
    UI_Rect r;
    UI_Matrix m;
    Compute(Game_Object(), r, m);
    return Bounds(r, m);
}

UI_Canvas* Rect_Transform::Canvas() const {
    return Game_Object().Get_Component_In_Parent<UI_Canvas>();
}

UI_Rect Rect_Transform::Screen_Rect() const {
    const UI_Rect c = Canvas_Rect();
    const UI_Canvas* canvas = Canvas();
    if (!canvas) {
        const float h = float(Screen::Of(Game_Object().Scene_World()).Height);
        // Flipping y swaps top and bottom: on a screen 1000 high, canvas y 100..300 becomes
        // 700..900.
        return UI_Rect{{c.Min.x, h - c.Max.y}, {c.Max.x, h - c.Min.y}};
    }
    const vec2 a = canvas->Canvas_To_Screen({c.Min.x, c.Max.y});
    const vec2 b = canvas->Canvas_To_Screen({c.Max.x, c.Min.y});
    return UI_Rect{a, b};
}

bool Rect_Transform::Contains_Screen_Point(vec2 pixel) const {
    UI_Rect r;
    UI_Matrix m;
    Compute(Game_Object(), r, m);
    const UI_Canvas* canvas = Canvas();
    vec2 p = pixel;
    if (canvas) {
        p = canvas->Screen_To_Canvas(pixel);
    } else {
        p.y = float(Screen::Of(Game_Object().Scene_World()).Height) - p.y;
    }
    // Testing in the element's own space keeps rotated elements exact, where their bounds would
    // also accept the empty corners.
    return r.Contains(UI_Apply(glm::inverse(m), p));
}

void Rect_Transform::Set_Size_With_Current_Anchors(int axis, float size) {
    vec2 parent_size(0.0f);
    if (const engine::Transform* p = Game_Object().Transform().Parent()) {
        UI_Rect pr;
        UI_Matrix pm;
        Compute(p->Owner(), pr, pm);
        parent_size = pr.Size();
    }
    const int a = axis == 0 ? 0 : 1;
    // Solves Layout_Child's size formula for Size_Delta: a size of 300 with anchors 0..1 in a
    // parent 400 wide needs -100. With no parent the parent size is 0, so the delta is the size
    // itself.
    Size_Delta[a] = size - (Anchor_Max[a] - Anchor_Min[a]) * parent_size[a];
}

}  // namespace engine
