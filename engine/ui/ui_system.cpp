/*
 * Flattens the canvases' object trees into one node list in draw order and uses that list for both
 * drawing and hit-testing. Layout sorts the canvases and Walk appends each parent before its
 * children; Hit_Node reads the list from the back, so what is drawn last is hit first. Pointer
 * events are swapped out of the Screen's queue and dispatched one by one, with a fresh layout
 * before each. Per-pointer slots carry the handlers found at the press through to the release. The
 * registered canvases, fades and scroll views are bare pointers, so their owners must remove them
 * before they go.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/image_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_canvas_group.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_layout_group.h"
#include "engine/ui/ui_scroll_view.h"

namespace engine {

namespace {
constexpr int Max_Pointers = 10;

// A component that stays safe to call while its life token says it exists.
struct Target {
    Component* C = nullptr;
    std::shared_ptr<Life> Token;
    // The order of the tests matters: C may point at a destroyed component, so the token's flag is
    // read before C is dereferenced.
    bool Alive() const { return C && Token && Token->Alive && C->Is_Live(); }
    void Set(Component* c) {
        C = c;
        if (c)
            Token = c->Life_Token();
        else
            Token.reset();
    }
};

// The nearest live component of H on the object or up its parent chain.
template <class H>
Component* Find_Handler(Object* o) {
    // Starts at the object itself and takes an object's components in stored order, so a child's
    // handler hides its parent's. A null object gives null, which is how a press on empty space
    // gets no handlers.
    for (engine::Transform* t = o ? &o->Transform() : nullptr; t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (c->Is_Live() && dynamic_cast<H*>(c.get())) return c.get();
    return nullptr;
}

// One of the three drag interfaces is enough to claim the drag and end the search, so Dispatch
// casts again before each call and skips the interfaces the component lacks.
Component* Find_Drag_Handler(Object* o) {
    for (engine::Transform* t = o ? &o->Transform() : nullptr; t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (c->Is_Live() &&
                (dynamic_cast<Begin_Drag_Handler*>(c.get()) || dynamic_cast<Drag_Handler*>(c.get()) ||
                 dynamic_cast<End_Drag_Handler*>(c.get())))
                return c.get();
    return nullptr;
}

// Clips are x, y, width, height. Rectangles that don't meet give a size of zero, never a negative
// one, because a negative width would read as unclipped: (0, 0, 100, 100) with (150, 0, 50, 50)
// gives (150, 0, 0, 50).
vec4 Intersect_Clip(vec4 a, vec4 b) {
    if (a.z < 0.0f) return b;
    if (b.z < 0.0f) return a;
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Canvas units (y up) to pixels (y down).
UI_Matrix Canvas_To_Pixels(float scale, float screen_height) {
    // The columns are the x axis, the y axis and the offset. At scale 2 on a screen 600 pixels
    // high, canvas point (10, 50) lands on pixel (20, 500).
    UI_Matrix m(1.0f);
    m[0] = vec3(scale, 0.0f, 0.0f);
    m[1] = vec3(0.0f, -scale, 0.0f);
    m[2] = vec3(0.0f, screen_height, 1.0f);
    return m;
}

}  // namespace

// One slot per held pointer, filled on down and reset on up. Because the handlers are kept from
// the press, a drag stays with its element after the pointer has left it.
struct UI_System::Pointer_State {
    bool Used = false;
    int Id = 0;
    vec2 Press{0.0f};
    vec2 Last{0.0f};
    // Has no life token of its own; Dispatch passes it on only while the token in Pressed_Graphic
    // reports alive.
    Object* Pressed = nullptr;
    Target Pressed_Graphic;
    Target Up;
    Target Click;
    Target Drag;
    bool Dragging = false;
    // Set on down when a click handler was found; cleared when a drag begins on a different
    // object.
    bool Click_Eligible = false;
};

// The reserves only spare early regrowth and the lists may grow past them, whereas the pointer
// slots are a fixed array.
UI_System::UI_System(World& world)
    : world_(world), pointers_(std::make_unique<Pointer_State[]>(Max_Pointers)) {
    canvases_.reserve(16);
    sorted_canvases_.reserve(16);
    fades_.reserve(64);
    scroll_views_.reserve(16);
    nodes_.reserve(512);
    taken_.reserve(64);
    draw_list_.Vertices.reserve(16384);
    draw_list_.Batches.reserve(256);
    draw_list_.World_Batches.reserve(64);
    draw_list_.World_Canvases.reserve(16);
}

// Defined here because destroying pointers_ needs the complete Pointer_State, which the header
// only declares.
UI_System::~UI_System() = default;

UI_System& UI_System::Of(World& world) {
    if (auto* s = world.Get_System<UI_System>()) return *s;
    return world.Stand_In_System<UI_System>("UI_System", world);
}

// ---------------------------------------------------------------- registration

void UI_System::Add_Canvas(UI_Canvas& c) {
    // Registering twice keeps one entry, so a canvas is not laid out and drawn twice. The order of
    // this list settles ties in Sort_Order.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void UI_System::Remove_Canvas(UI_Canvas& c) {
    std::erase(canvases_, &c);
}
// Late_Update calls each entry without a liveness check, so a graphic must be untracked before it
// is destroyed.
void UI_System::Track_Fade(UI_Graphic& g) {
    if (std::find(fades_.begin(), fades_.end(), &g) == fades_.end()) fades_.push_back(&g);
}
void UI_System::Untrack_Fade(UI_Graphic& g) {
    std::erase(fades_, &g);
}
void UI_System::Add_Scroll_View(UI_Scroll_View& v) {
    if (std::find(scroll_views_.begin(), scroll_views_.end(), &v) == scroll_views_.end())
        scroll_views_.push_back(&v);
}
void UI_System::Remove_Scroll_View(UI_Scroll_View& v) {
    std::erase(scroll_views_, &v);
}

// ---------------------------------------------------------------- resources

const UI_Font* UI_System::Font() {
    if (!font_tried_) {
        // Set before loading, so a failed load is neither repeated nor logged again by later
        // calls.
        font_tried_ = true;
        std::string error;
        font_ = UI_Font::Load_Default(error, world_.Options().Assets_Root / "fonts" / "DejaVuSans-Bold.ttf");
        // The error text can be filled even when a font was loaded; it then becomes a warning
        // instead.
        if (!font_)
            Log::Error(error);
        else if (!error.empty())
            Log::Warning("UI font: passed over " + error);
    }
    return font_ ? &*font_ : nullptr;
}

std::shared_ptr<const Image_Data> UI_System::Load_Sprite(const Resource_Path& path) {
    if (path.Empty()) return nullptr;
    auto it = sprites_.find(path.Path);
    // The stored value may be null: a path that failed before returns null here without another
    // read.
    if (it != sprites_.end()) return it->second;
    std::string error;
    std::shared_ptr<const Image_Data> result;
    if (auto image = Load_Image(world_.Options().Assets_Root / path.Path, error))
        result = std::make_shared<Image_Data>(std::move(*image));
    else
        Log::Error("UI sprite \"" + path.Path + "\": " + error);
    sprites_.emplace(path.Path, result);  // a failure is remembered so it is reported once
    return result;
}

void UI_System::Prepare_Draw(std::vector<const Image_Data*>& images) {
    if (const UI_Font* font = Font()) images.push_back(&font->Atlas());
}

void UI_System::Release_Unused(World&) {
    // A count of one means only this map still holds the image. Null entries are kept, so failed
    // paths stay remembered.
    std::erase_if(sprites_, [](const auto& e) { return e.second && e.second.use_count() == 1; });
}

// ---------------------------------------------------------------- layout

void UI_System::Walk(Object& o, int parent, vec2 screen) {
    for (size_t i = 0; i < o.Transform().Children().size(); ++i) {
        Object& child = o.Transform().Children()[i]->Owner();
        // Leaves out the whole subtree, since the recursion below is never reached.
        if (!child.Active_Self()) continue;
        Rect_Transform* r = child.Get_Component<Rect_Transform>();
        if (r && r->Own_Canvas()) continue;  // a canvas of its own, drawn by its own sort order
        // Runs before the recursion reads this object's children, so changes the group makes to
        // their rectangles count in the same pass.
        if (r && r->Layout_Group() && r->Layout_Group()->Is_Live()) r->Layout_Group()->Arrange();
        // This reference points into nodes_ and may dangle after the push_back below, which is why
        // the parent is passed as an index and fetched again for each child.
        const Node& p = nodes_[static_cast<size_t>(parent)];
        Node n;
        n.Owner = &child;
        n.Rect = r;
        n.Canvas = p.Canvas;
        n.Scale_Factor = p.Scale_Factor;
        n.Alpha = p.Alpha;
        n.Blocks = p.Blocks;
        n.Clip = p.Clip;
        n.World = p.World;
        Rect_Transform::Layout_Child(p.Local, p.Canvas_From_Local, r, child.Transform(), n.Local,
                                     n.Canvas_From_Local);
        if (r) {
            UI_Graphic* g = r->Graphic();
            n.Graphic = g && g->Is_Live() ? g : nullptr;
            if (UI_Canvas_Group* cg = r->Canvas_Group(); cg && cg->Is_Live()) {
                // Alpha multiplies down the tree, so a group at 0.5 inside another at 0.5 gives
                // 0.25. Blocking is an AND: an inner group can't turn raycasts back on.
                n.Alpha *= cg->Alpha();
                n.Blocks = n.Blocks && cg->Blocks_Raycasts;
            }
        }
        if (r && r->Clip_Children && !n.World) {
            // The clip is the axis-aligned screen bounds of this rectangle.
            const UI_Matrix to_px = Canvas_To_Pixels(n.Scale_Factor, screen.y) * n.Canvas_From_Local;
            // All four corners are mapped because rotation can put the extremes at any of them. A
            // 100 by 100 rectangle turned 45 degrees at scale 1 gives a box about 141 pixels wide.
            const vec2 a = UI_Apply(to_px, n.Local.Min), b = UI_Apply(to_px, n.Local.Max);
            const vec2 c = UI_Apply(to_px, {n.Local.Min.x, n.Local.Max.y});
            const vec2 d = UI_Apply(to_px, {n.Local.Max.x, n.Local.Min.y});
            const vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)),
                       hi = glm::max(glm::max(a, b), glm::max(c, d));
            // Intersecting with the inherited clip means that a nested clip can only shrink the
            // visible area.
            n.Clip = Intersect_Clip(n.Clip, vec4(lo, hi - lo));
        }
        const size_t index = nodes_.size();
        nodes_.push_back(n);
        Walk(child, static_cast<int>(index), screen);
    }
}

const std::vector<UI_System::Node>& UI_System::Layout(vec2 screen) {
    // Hit_Node turns pixels back into canvas units with this height, so it must match the size the
    // nodes were laid out for.
    layout_screen_ = screen;
    nodes_.clear();
    // Stable insertion sort: equal sort orders keep the order the canvases came in.
    sorted_canvases_.assign(canvases_.begin(), canvases_.end());
    // Only a strictly greater order swaps: with orders 1, 0, 1 the middle canvas moves to the
    // front and the two 1s keep their sequence. canvases_ itself is left unsorted.
    for (size_t i = 1; i < sorted_canvases_.size(); ++i)
        for (size_t j = i; j > 0 && sorted_canvases_[j - 1]->Sort_Order > sorted_canvases_[j]->Sort_Order;
             --j)
            std::swap(sorted_canvases_[j - 1], sorted_canvases_[j]);
    for (UI_Canvas* canvas : sorted_canvases_) {
        if (!canvas->Is_Live()) continue;
        Object& root = canvas->Game_Object();
        // Starts from Node's defaults, so a canvas placed inside another inherits no alpha,
        // raycast blocking or clip from it.
        Node n;
        n.Owner = &root;
        n.Rect = root.Get_Component<Rect_Transform>();
        n.Canvas = canvas;
        n.World = canvas->World_Space();
        n.Scale_Factor = canvas->Scale_Factor(screen);
        // The root's local space is the canvas itself, with its origin at the lower-left corner
        // and Canvas_From_Local left as identity.
        n.Local = UI_Rect{vec2(0.0f), canvas->Size(screen)};
        if (n.Rect) {
            UI_Graphic* g = n.Rect->Graphic();
            n.Graphic = g && g->Is_Live() ? g : nullptr;
            if (UI_Canvas_Group* cg = n.Rect->Canvas_Group(); cg && cg->Is_Live()) {
                n.Alpha = cg->Alpha();
                n.Blocks = cg->Blocks_Raycasts;
            }
            if (n.Rect->Layout_Group() && n.Rect->Layout_Group()->Is_Live())
                n.Rect->Layout_Group()->Arrange();
        }
        const size_t index = nodes_.size();
        nodes_.push_back(n);
        Walk(root, static_cast<int>(index), screen);
    }
    return nodes_;
}

// Returns the index of the first match from the back, or -1. Alpha plays no part, so an invisible
// graphic can still take the touch.
int UI_System::Hit_Node(vec2 pixel) const {
    for (size_t k = nodes_.size(); k-- > 0;) {
        const Node& n = nodes_[k];
        if (!n.Graphic || !n.Blocks || !n.Graphic->Raycast_Target || n.World) continue;
        // The clip is already in pixels, so it is compared before any conversion; its edges count
        // as inside.
        if (n.Clip.z >= 0.0f && (pixel.x < n.Clip.x || pixel.y < n.Clip.y || pixel.x > n.Clip.x + n.Clip.z ||
                                 pixel.y > n.Clip.y + n.Clip.w))
            continue;
        // Undoes Canvas_To_Pixels: at scale 2 and height 600, pixel (20, 500) becomes canvas point
        // (10, 50).
        const vec2 canvas_point(pixel.x / n.Scale_Factor, (layout_screen_.y - pixel.y) / n.Scale_Factor);
        const UI_Matrix& m = n.Canvas_From_Local;
        if (glm::determinant(m) == 0.0f) continue;  // scaled to nothing
        if (n.Local.Contains(UI_Apply(glm::inverse(m), canvas_point))) return static_cast<int>(k);
    }
    return -1;
}

UI_Graphic* UI_System::Raycast(vec2 pixel) {
    const Screen& s = Screen::Of(world_);
    // Refills nodes_. Dispatch reads nodes_ only before it calls a handler, so a raycast from a
    // handler doesn't disturb the event in progress.
    Layout(vec2(float(s.Width), float(s.Height)));
    const int k = Hit_Node(pixel);
    return k < 0 ? nullptr : nodes_[static_cast<size_t>(k)].Graphic;
}

// ---------------------------------------------------------------- events

void UI_System::Input(World&) {
    Process_Pointers();
}

void UI_System::Process_Pointers() {
    Screen& screen = Screen::Of(world_);
    if (screen.Pending_Pointers().empty()) return;
    // Swapping keeps both buffers' capacity: nothing is allocated once warm.
    taken_.clear();
    // Events pushed by a handler land in the Screen's emptied queue and wait for the next call, so
    // the loop below never sees its list grow.
    taken_.swap(screen.Pending_Pointers());
    const vec2 size(float(screen.Width), float(screen.Height));
    for (const Pointer_Event& e : taken_) {
        Layout(size);  // a handler of the previous event may have changed the UI
        Dispatch(e);
    }
    taken_.clear();
}

void UI_System::Dispatch(const Pointer_Event& e) {
    Pointer_State* st = nullptr;
    for (int i = 0; i < Max_Pointers; ++i)
        if (pointers_[i].Used && pointers_[i].Id == e.Pointer_Id) st = &pointers_[i];
    const int hit = Hit_Node(e.Position);
    Object* hovered = hit < 0 ? nullptr : nodes_[static_cast<size_t>(hit)].Owner;

    Pointer_Data data;
    data.Pointer_Id = e.Pointer_Id;
    data.Position = e.Position;
    data.Hovered = hovered;

    if (e.Kind == Pointer_Event::Type::Down) {
        // A second down for an id that is still held takes over its slot and starts it afresh,
        // with no up or drag end sent for the earlier press.
        if (!st)
            for (int i = 0; i < Max_Pointers && !st; ++i)
                if (!pointers_[i].Used) st = &pointers_[i];
        if (!st) return;  // more fingers than tracked
        *st = Pointer_State{};
        st->Used = true;
        st->Id = e.Pointer_Id;
        st->Press = st->Last = e.Position;
        st->Pressed = hovered;
        if (hit >= 0) st->Pressed_Graphic.Set(nodes_[static_cast<size_t>(hit)].Graphic);
        st->Up.Set(Find_Handler<Pointer_Up_Handler>(hovered));
        st->Click.Set(Find_Handler<Pointer_Click_Handler>(hovered));
        st->Drag.Set(Find_Drag_Handler(hovered));
        st->Click_Eligible = st->Click.C != nullptr;
        data.Press_Position = e.Position;
        data.Pressed = hovered;
        // Called after the slot is filled, so if this handler destroys a stored target, its token
        // shows that at the next event.
        if (Component* down = Find_Handler<Pointer_Down_Handler>(hovered))
            dynamic_cast<Pointer_Down_Handler*>(down)->On_Pointer_Down(data);
        return;
    }
    if (!st) return;  // a move or release of a pointer we never saw go down
    // Must be taken before Last is overwritten below.
    data.Delta = e.Position - st->Last;
    data.Press_Position = st->Press;
    // Tests the token alone instead of Alive(), so a graphic that exists but is no longer live
    // still reports its object.
    data.Pressed = st->Pressed_Graphic.Token && st->Pressed_Graphic.Token->Alive ? st->Pressed : nullptr;
    st->Last = e.Position;

    if (e.Kind == Pointer_Event::Type::Move) {
        // Without a live drag handler moves send nothing, and no distance cancels the click.
        if (!st->Drag.Alive()) return;
        if (!st->Dragging) {
            // With the default threshold of 8, a press at (100, 100) moved to (105, 105) is about
            // 7.1 pixels and sends nothing. Going on to (106, 106) is about 8.5: On_Begin_Drag
            // gets a delta of (1, 1), then On_Drag gets (6, 6).
            if (glm::length(e.Position - st->Press) < Drag_Threshold) return;
            st->Dragging = true;
            // A drag taken by another element (a list under a button) is not a click.
            if (!st->Click.C || &st->Click.C->Game_Object() != &st->Drag.C->Game_Object())
                st->Click_Eligible = false;
            data.Dragging = true;
            if (auto* b = dynamic_cast<Begin_Drag_Handler*>(st->Drag.C)) b->On_Begin_Drag(data);
            data.Delta = e.Position - st->Press;  // the first drag carries all movement since the press
        }
        data.Dragging = true;
        // Tested again because On_Begin_Drag may have destroyed or disabled the component.
        if (st->Drag.Alive())
            if (auto* d = dynamic_cast<Drag_Handler*>(st->Drag.C)) d->On_Drag(data);
        return;
    }

    // Up
    data.Dragging = st->Dragging;
    // A release sends up, then click, then drag end, and each target is tested just before its
    // call because the one before may have removed it.
    if (st->Up.Alive()) dynamic_cast<Pointer_Up_Handler*>(st->Up.C)->On_Pointer_Up(data);
    // The release must find the same click handler as the press; sliding between two children of
    // one button still clicks.
    if (st->Click_Eligible && st->Click.Alive() &&
        Find_Handler<Pointer_Click_Handler>(hovered) == st->Click.C)
        dynamic_cast<Pointer_Click_Handler*>(st->Click.C)->On_Pointer_Click(data);
    if (st->Dragging && st->Drag.Alive())
        if (auto* d = dynamic_cast<End_Drag_Handler*>(st->Drag.C)) d->On_End_Drag(data);
    *st = Pointer_State{};
}

// ---------------------------------------------------------------- frame

void UI_System::Late_Update(World& world) {
    const Clock& c = world.Time();
    for (size_t i = 0; i < fades_.size();) {
        UI_Graphic* g = fades_[i];
        g->Advance_Fade(c.Delta_Time, c.Unscaled_Delta_Time, c.Frame_Count);
        if (!g->Fading()) {
            // The last entry fills the gap and i stays put so that it gets its turn: when A of [A,
            // B, C] ends, the list becomes [C, B] and C is next.
            fades_[i] = fades_.back();
            fades_.pop_back();
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < scroll_views_.size(); ++i)
        if (scroll_views_[i]->Is_Live()) scroll_views_[i]->Advance(c.Unscaled_Delta_Time);
}

const UI_Draw_List& UI_System::Build_UI_Draw_List(vec2 screen_size) {
    Layout(screen_size);
    draw_list_.Clear();
    draw_list_.Screen_Size = screen_size;
    UI_Mesh_Builder b;
    b.List = &draw_list_;
    const UI_Canvas* canvas = nullptr;
    for (const Node& n : nodes_) {
        // A canvas's nodes are contiguous, so a change of canvas marks the start of the next one.
        if (n.Canvas != canvas) {
            canvas = n.Canvas;
            if (n.World) {
                // Batches of one world canvas never merge with another's: each has its own place.
                draw_list_.World_Canvases.push_back(
                    {canvas->World_From_Canvas(),
                     static_cast<std::uint32_t>(draw_list_.World_Batches.size())});
                b.Batches = &draw_list_.World_Batches;
                b.Batch_Floor = draw_list_.World_Batches.size();
            } else {
                b.Batches = &draw_list_.Batches;
                b.Batch_Floor = 0;
            }
        }
        if (!n.Graphic) continue;
        UI_Graphic& g = *n.Graphic;
        vec4 color = g.Color * g.Tint;
        // Fade and group alpha touch only w: a colour alpha of 0.8 with both at 0.5 gives 0.2.
        color.w *= g.Fade_Alpha() * n.Alpha;
        if (color.w <= 0.0f) continue;
        // A zero width or height means clipped away entirely, while a negative width means no clip
        // and passes.
        if (n.Clip.z >= 0.0f && (n.Clip.z <= 0.0f || n.Clip.w <= 0.0f)) continue;
        b.Local_To_Pixels = n.World ? n.Canvas_From_Local
                                    : Canvas_To_Pixels(n.Scale_Factor, screen_size.y) * n.Canvas_From_Local;
        b.Pixels_Per_Unit = n.Scale_Factor;
        b.Color = color;
        b.Clip = n.Clip;
        g.Populate(b, n.Local);
        // Recounted from First_Batch after each graphic, since Populate may or may not open a new
        // batch: a first batch of 3 and a list of 5 give 2.
        if (n.World)
            draw_list_.World_Canvases.back().Batch_Count =
                static_cast<std::uint32_t>(draw_list_.World_Batches.size()) -
                draw_list_.World_Canvases.back().First_Batch;
    }
    return draw_list_;
}

// ---------------------------------------------------------------- injection

void Push_Pointer_Down(World& world, vec2 pixel, int id) {
    // Only queues the event; handlers run when the pointers are next processed. Pixels count down
    // from the top of the screen.
    Screen::Of(world).Push_Pointer({Pointer_Event::Type::Down, id, pixel});
}
void Push_Pointer_Move(World& world, vec2 pixel, int id) {
    Screen::Of(world).Push_Pointer({Pointer_Event::Type::Move, id, pixel});
}
void Push_Pointer_Up(World& world, vec2 pixel, int id) {
    Screen::Of(world).Push_Pointer({Pointer_Event::Type::Up, id, pixel});
}

}  // namespace engine
