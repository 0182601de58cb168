/*
 * Draws one level from above as a single picture, with its length cut into side-by-side columns,
 * and writes it as a PNG. Gathering comes first: the boxes it measures decide the scale, and its
 * counts fill the legend. The legend's height limits the room for columns, so captions are made
 * before the plan, and panels and camera after it. The camera then draws one frame per column, and
 * strips of those frames are joined. The layout stays in Level_Overview, where Pixel_Of uses it to
 * turn world points into pixels.
 */
#include "game/core/level_overview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/screen.h"
#include "engine/platform/standard_systems.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/png_writer.h"
#include "engine/render/renderer.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/trap.h"

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

// Larger than life (balls are 0.7 across, coins 0.75) yet no wider than the closest lanes the
// level builder lays (0.9 apart), so neighbours never merge.
constexpr float Marker_Size = 0.9f;
constexpr float Trap_Marker_Size = 4.0f;   // a disc under the trap, about its reach
constexpr float Enemy_Marker_Size = 3.6f;  // the figure is small from above
constexpr float Margin = 1.5f;             // world units around the content
// A narrow lens far up is as good as an orthographic view: a point 5 units above the ground
// lands a thousandth of a unit off.
constexpr float Field_Of_View = 2.0f;
constexpr float Ceiling = 10.0f;  // nothing above this height is drawn
constexpr int Max_Columns = 12;
constexpr float Max_Track_Samples = 4096.0f;
constexpr int Min_Column_Width = 24;  // pixels
constexpr std::uint8_t Backdrop[3] = {24, 26, 34};

vec4 Rgba(Overview_Color c) {
    return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1.0f};
}

struct Box {
    float X0, X1, Z0, Z1;
};

struct Marker {
    vec3 Position;
    e_Item_Type Kind;
};

// What the picture shows and what sets its size.
struct Content {
    std::vector<Marker> Items;
    std::vector<vec3> Traps;  // where each trap instance stands
    std::vector<vec3> Enemies;
    std::vector<Box> Boxes;
    bool Track = false;
};

// The backdrop frames the picture but must not set its size: the ground and the arena floor
// run far past the level, and the scenery stands well off the road.
bool Backdrop_Root(const engine::Object& root) {
    // Only roots are asked, and the answer is handed down their whole tree. An object with one of
    // these names deeper in the level still counts towards the size.
    const std::string& n = root.Name();
    return n == "Ground" || n == "Arena" || n == "Scenery";
}

// High in the sky, they would hide the road from above.
bool Sky_Object(const engine::Object& o) {
    return o.Name() == "Cloud";
}

void Add_Box(Content& c, const glm::mat4& m, vec3 lo, vec3 hi) {
    Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
          std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    // The bits of i pick the corner: 5 is binary 101, so it takes hi.x, lo.y and hi.z. All eight
    // are needed because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const vec3 w = vec3(m * vec4(corner, 1.0f));
        b.X0 = std::min(b.X0, w.x);
        b.X1 = std::max(b.X1, w.x);
        b.Z0 = std::min(b.Z0, w.z);
        b.Z1 = std::max(b.Z1, w.z);
    }
    // A pose far past any level (a scale near a float's limit) would stretch the picture to nothing.
    if (std::isfinite(b.X1 - b.X0) && std::isfinite(b.Z1 - b.Z0)) c.Boxes.push_back(b);
}

class Gatherer {
  public:
    explicit Gatherer(Content& content) : c_(content) {}

    // Once true, backdrop and road stay true for everything below. They keep meshes from being
    // measured, while items, traps and enemies there are still collected. An inactive object ends
    // the walk for its whole subtree, which is how the hidden clouds drop out.
    void Walk(engine::Object& o, engine::Object* instance, bool backdrop, bool road) {
        if (!o.Active_In_Hierarchy()) return;
        // The road is measured along its path, so its mesh and those below it add no boxes. A
        // tiling without a path still sets the flag but records no track.
        if (o.Get_Component<engine::Spline_Mesh_Tiling>()) {
            road = true;
            if (auto* path = o.Get_Component<engine::Spline_Path>()) Add_Track(o, *path);
        }
        if (o.Get_Component<Enemy>()) c_.Enemies.push_back(o.Transform().Position());
        if (auto* item = o.Get_Component<Collectable>())
            c_.Items.push_back({o.Transform().Position(), item->Item_Type()});
        // Several trap parts in one instance make one entry. With root A, its child B and a trap
        // component on B's child C, the instance is B: B's position is marked, and a second trap
        // part under B adds nothing.
        for (const auto& comp : o.Components())
            if (dynamic_cast<const ITrap*>(comp.get()) &&
                std::find(traps_.begin(), traps_.end(), instance) == traps_.end()) {
                traps_.push_back(instance);
                c_.Traps.push_back(instance->Transform().Position());
            }
        if (!backdrop && !road)
            if (auto* mesh = o.Get_Component<engine::Mesh_Renderer>(); mesh && mesh->Enabled())
                Add_Mesh(o, *mesh);
        // A trap component sits on the part that moves; the level placed the instance above
        // it: the object just below a root, or the root itself.
        const bool root = o.Transform().Parent() == nullptr;
        for (const engine::Transform* child : o.Transform().Children())
            Walk(child->Owner(), root ? &child->Owner() : instance, backdrop, road);
    }

  private:
    // Lays a square around each sample, reaching equally far in x and z, so the direction of the
    // road need not be known.
    void Add_Track(engine::Object& o, engine::Spline_Path& path) {
        const auto& tiling = *o.Get_Component<engine::Spline_Mesh_Tiling>();
        const float half = (tiling.Road_Half_Width + tiling.Edge_Width) * tiling.Width_Scale();
        const glm::mat4 m = o.Transform().World_From_Local();
        c_.Track = true;
        const float length = std::isfinite(path.Length()) ? path.Length() : 0.0f;
        // A unit apart, or a few thousand samples along a track longer than any level.
        const int steps = static_cast<int>(std::ceil(std::min(length, Max_Track_Samples)));
        // Both ends are sampled: a length of 10.5 gives 11 steps and 12 samples about 0.95 apart.
        // A length of 0 gives one sample at the start, without dividing by zero.
        for (int i = 0; i <= steps; ++i) {
            const float d = steps ? length * static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
            const vec3 at = path.Sample(d).Location;
            Add_Box(c_, m, at - vec3(half, 0.0f, half), at + vec3(half, 0.0f, half));
        }
    }

    void Add_Mesh(engine::Object& o, engine::Mesh_Renderer& mesh) {
        const auto& source = mesh.Mesh_Source();
        if (!source || source->Positions.empty()) return;
        // Local bounds are found once per mesh and kept under its address, so a mesh shared by
        // many objects is scanned once. Each object then places those bounds with its own
        // transform.
        auto [it, fresh] = bounds_.try_emplace(source.get());
        if (fresh) {
            vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            for (const vec3& p : source->Positions) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            it->second = {lo, hi};
        }
        Add_Box(c_, o.Transform().World_From_Local(), it->second.first, it->second.second);
    }

    Content& c_;
    std::vector<engine::Object*> traps_;
    std::unordered_map<const engine::Mesh_Data*, std::pair<vec3, vec3>> bounds_;
};

// Besides collecting, this leaves the clouds hidden, so it must run before a frame is drawn. They
// are hidden after the search and before the walk, which then skips them and all below them.
Content Gather(engine::World& world, engine::Scene_Handle scene) {
    // A copy: hiding an object does not change the roots, but the walk should not depend on it.
    const std::vector<engine::Object*> roots = world.Root_Objects(scene);
    std::vector<engine::Object*> sky;
    for (engine::Object* root : roots) {
        auto find = [&](auto& self, engine::Object& o) -> void {
            if (Sky_Object(o)) sky.push_back(&o);
            for (const engine::Transform* child : o.Transform().Children()) self(self, child->Owner());
        };
        find(find, *root);
    }
    for (engine::Object* o : sky) o->Set_Active(false);

    Content c;
    Gatherer g(c);
    for (engine::Object* root : roots) {
        g.Walk(*root, root, Backdrop_Root(*root), false);
    }
    return c;
}

struct Layout {
    float Scale = 0.0f;
    std::vector<Level_Overview::Column> Columns;
};

// The widest the content runs in x over a stretch of z, margins included.
float Span(const Content& c, float from, float to, float& centre) {
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    // A box that only touches the stretch still counts, with its full x range. Boxes reaching from
    // -4 to 6 give a centre of 1 and a width of 10 + 3 = 13.
    for (const Box& b : c.Boxes)
        if (b.Z1 >= from && b.Z0 <= to) {
            x0 = std::min(x0, b.X0);
            x1 = std::max(x1, b.X1);
        }
    if (x1 < x0) x0 = x1 = 0.0f;
    centre = 0.5f * (x0 + x1);
    return x1 - x0 + 2.0f * Margin;
}

// The columns of a given scale: the content's stretch along z cut into pieces the columns'
// height long, the last one shorter. False when some piece is wider than its column.
bool Cut(const Content& c, float z0, float z1, float scale, int width, int height, int header, int gutter,
         Layout& out) {
    // With 800 pixels of room at scale 10, a piece is 80 units long, so a length of 200 gives 2.5,
    // rounded up to three columns of 80, 80 and 40 units. In a picture 1000 wide with gutters of
    // 6, each is (1000 - 12) / 3 = 329 pixels wide.
    const float room = static_cast<float>(height - header);
    const float piece = room / scale;
    // The small amount taken off keeps a rounding error from adding a column when the division
    // should come out whole, as on Plan's first try with exactly 12.
    const float count = std::ceil((z1 - z0) / piece - 1e-4f);
    // Written as a negation so that NaN is refused too, and compared as a float so that a huge
    // count does not reach the cast to int.
    if (!(count <= static_cast<float>(Max_Columns))) return false;
    const int k = std::max(1, static_cast<int>(count));
    if (k > 1 && (width - (k - 1) * gutter) / k < Min_Column_Width) return false;
    const int column_width = std::max(1, (width - (k - 1) * gutter) / k);
    out = {};
    out.Scale = scale;
    bool fits = true;
    for (int i = 0; i < k; ++i) {
        Level_Overview::Column col;
        col.Z_From = z0 + piece * static_cast<float>(i);
        col.Z_To = std::min(col.Z_From + piece, z1);
        // fits stands last so that Span runs for each column, because it also writes Centre_X.
        // With fits first, the columns after one that is too wide would get no centre.
        fits =
            Span(c, col.Z_From, col.Z_To, col.Centre_X) * scale <= static_cast<float>(column_width) && fits;
        col.Left = i * (column_width + gutter);
        col.Width = column_width;
        col.Bottom = height;
        col.Height = static_cast<int>(std::lround(std::min((col.Z_To - col.Z_From) * scale, room)));
        out.Columns.push_back(col);
    }
    return fits;
}

// The largest scale at which the content fits, in as many columns as it takes.
Layout Plan(const Content& c, int width, int height, int header, int gutter) {
    float z0 = std::numeric_limits<float>::max(), z1 = std::numeric_limits<float>::lowest();
    for (const Box& b : c.Boxes) {
        z0 = std::min(z0, b.Z0);
        z1 = std::max(z1, b.Z1);
    }
    z0 -= Margin;
    z1 += Margin;
    const float length = std::max(z1 - z0, 1.0f);
    const float room = static_cast<float>(height - header);
    Layout l;
    if (std::isfinite(length)) {
        // From the scale at which the most columns would hold the level, down 1 % at a time.
        float scale = room * Max_Columns / length;
        // The first scale that fits is the largest, to within the 1 % step. A thousand steps bring
        // it down to about 0.00004 of the start, so the search ends even when nothing fits.
        for (int step = 0; step < 1000 && std::isfinite(scale) && scale > 0.0f; ++step, scale *= 0.99f)
            if (Cut(c, z0, z1, scale, width, height, header, gutter, l)) return l;
    }
    // Nothing fits (a picture a few pixels wide): the whole level in one column, as it comes.
    float centre = 0.0f;
    const float span = Span(c, z0, z1, centre);
    // Small enough for the whole length and the whole width. The floor keeps later divisions by
    // the scale away from zero. The result of Cut is ignored because its layout is used even when
    // it does not fit.
    const float scale = std::max(std::min(room / length, static_cast<float>(width) / span), 1e-6f);
    Cut(c, z0, z1, std::isfinite(scale) ? scale : 1e-6f, width, height, header, gutter, l);
    return l;
}

engine::Object& Make(engine::World& world, const char* name, engine::Object* parent = nullptr) {
    engine::Object& o = world.Create_Object(name, parent);
    return o;
}

void Add_Marker(engine::World& world, engine::Object& parent, vec3 at, engine::Mesh_Kind mesh, float size,
                Overview_Color color, float turn) {
    engine::Object& o = Make(world, "Marker", &parent);
    // Kept inactive until position, mesh and colour are set, so it does not go live half prepared.
    o.Set_Active(false);
    o.Transform().Set_Local_Position(at);
    o.Transform().Set_Local_Euler_Angles(vec3(0.0f, turn, 0.0f));
    o.Transform().Set_Local_Scale(vec3(size, 0.04f, size));
    auto& r = o.Add_Component<engine::Mesh_Renderer>();
    r.Mesh = mesh;
    r.Base_Color = Rgba(color);
    r.Unlit = true;
    o.Set_Active(true);
}

// A rectangle placed by its top-left corner in pixels (y down), as the picture is laid out.
engine::Rect_Transform& Place(engine::Object& o, float x, float y, float w, float h) {
    engine::Rect_Transform& r = engine::Rect_Transform::Of(o);
    // Anchor and pivot are both the top-left corner, and the canvas counts y upwards, hence the
    // minus: x 10, y 20 becomes (10, -20).
    r.Anchor_Min = r.Anchor_Max = vec2(0.0f, 1.0f);
    r.Pivot = vec2(0.0f, 1.0f);
    r.Anchored_Position = vec2(x, -y);
    r.Size_Delta = vec2(w, h);
    return r;
}

void Add_Panel(engine::World& world, engine::Object& canvas, float x, float y, float w, float h) {
    engine::Object& o = Make(world, "Panel", &canvas);
    Place(o, x, y, w, h);
    auto& image = o.Add_Component<engine::UI_Image>();
    image.Color = vec4(Backdrop[0] / 255.0f, Backdrop[1] / 255.0f, Backdrop[2] / 255.0f, 1.0f);
    image.Raycast_Target = false;
}

engine::UI_Text& Add_Text(engine::World& world, engine::Object& canvas, const std::string& text, float x,
                          float y, float w, float h, float size, vec4 color,
                          engine::UI_Text_Anchor align = engine::UI_Text_Anchor::Middle_Left) {
    engine::Object& o = Make(world, "Caption", &canvas);
    Place(o, x, y, w, h);
    auto& t = o.Add_Component<engine::UI_Text>();
    t.Font_Size = size;
    t.Alignment = align;
    t.Wrap = false;
    t.Color = color;
    t.Raycast_Target = false;
    t.Set_Text(text);
    return t;
}

void Add_Swatch(engine::World& world, engine::Object& canvas, float x, float y, float size,
                Overview_Color color, bool disc, bool diamond) {
    engine::Object& o = Make(world, "Swatch", &canvas);
    Place(o, x, y, size, size);
    if (diamond) {
        // Turned about its centre, as the coins' markers are.
        engine::Rect_Transform& r = engine::Rect_Transform::Of(o);
        // The pivot moves to the centre, or the turn would swing the square about its corner. The
        // side is shortened so that the diagonal equals size: for 20 the side is about 14.1, and
        // turned by 45 degrees it spans 20, like the discs beside it.
        r.Pivot = vec2(0.5f);
        r.Anchored_Position = vec2(x + size * 0.5f, -y - size * 0.5f);
        r.Size_Delta = vec2(size * 0.7071f);
        o.Transform().Set_Local_Euler_Angles(vec3(0.0f, 0.0f, 45.0f));
    }
    auto& image = o.Add_Component<engine::UI_Image>();
    image.Color = Rgba(color);
    image.Raycast_Target = false;
    if (disc) image.Set_Sprite({"sprites/ui/disc.png"});
}

engine::Object& Make_Canvas(engine::World& world, const char* name, int width, int height, int order) {
    engine::Object& root = Make(world, name);
    auto& canvas = root.Add_Component<engine::UI_Canvas>();
    canvas.Reference_Resolution = vec2(static_cast<float>(width), static_cast<float>(height));
    canvas.Match_Width_Or_Height = 0.0f;  // one canvas unit a pixel
    canvas.Sort_Order = order;
    engine::Rect_Transform::Of(root);
    return root;
}

// Above every canvas a scene gives; the captions over the panels.
constexpr int Panel_Order = 1 << 20, Caption_Order = Panel_Order + 1;

// The band at the top, the gutters and whatever lies past the last column's end, in pixels.
void Add_Panels(engine::World& world, const Level_Overview& ov, int width, int height, int gutter) {
    engine::Object& root = Make_Canvas(world, "Overview_Panels", width, height, Panel_Order);
    const float header = static_cast<float>(ov.Header_Height);
    Add_Panel(world, root, 0.0f, 0.0f, static_cast<float>(width), header);
    for (const Level_Overview::Column& col : ov.Columns) {
        if (col.Left > 0)
            Add_Panel(world, root, static_cast<float>(col.Left - gutter), header, static_cast<float>(gutter),
                      static_cast<float>(height) - header);
        // A column shorter than the room leaves a gap below the header, where the camera would
        // show what lies past its end. With height 1000, header 200 and a column height of 400,
        // the panel covers 200 to 600.
        const float top = static_cast<float>(col.Bottom - col.Height);
        if (top > header)
            Add_Panel(world, root, static_cast<float>(col.Left), header, static_cast<float>(col.Width),
                      top - header);
    }
    // Whole-pixel widths can leave a rest at the right: three columns of 329 and two gutters of 6
    // end at 999 of 1000, so a strip one pixel wide is covered.
    const int last = ov.Columns.empty() ? width : ov.Columns.back().Left + ov.Columns.back().Width;
    if (last < width)
        Add_Panel(world, root, static_cast<float>(last), header, static_cast<float>(width - last),
                  static_cast<float>(height) - header);
}

struct Captions {
    int Header_Height = 0;
    engine::UI_Text* Reading_Order = nullptr;
};

// The scene's name and the legend with the counts, laid out from the top; their height sets
// the band's.
Captions Add_Captions(engine::World& world, const Level_Overview& ov, int width, int height) {
    engine::Object& root = Make_Canvas(world, "Overview_Captions", width, height, Caption_Order);
    const float w = static_cast<float>(width), u = static_cast<float>(std::min(width, height));
    // Sizes follow the shorter side of the picture. At 1000 by 1000 the pad is 30, the title 70
    // and a row 50, so a legend of one row gives a header of 18 + 70 + 50 + 18 = 156 pixels.
    const float pad = 0.03f * u, title = 0.07f * u, row = 0.05f * u, font = 0.036f * u;
    const vec4 white(1.0f), grey(0.72f, 0.75f, 0.82f, 1.0f);
    Add_Text(world, root, ov.Scene, pad, pad * 0.6f, w - 2.0f * pad, title, title * 0.95f, white);
    struct Entry {
        const char* Name;
        int Count;
        Overview_Color Color;
        bool Disc, Diamond;
    };
    const Entry entries[] = {{"blue balls", ov.Blue_Balls, Overview_Blue_Ball, true, false},
                             {"red balls", ov.Red_Balls, Overview_Red_Ball, true, false},
                             {"coins", ov.Coins, Overview_Coin, false, true},
                             {"traps", ov.Traps, Overview_Trap, true, false},
                             {"enemy", ov.Enemies, Overview_Enemy, true, false}};
    // Laid out like words: each entry after the last, on the next row when the row is full.
    const float swatch = font * 0.9f, gap = font * 1.2f;
    float x = pad, y = pad * 0.6f + title;
    for (const Entry& e : entries) {
        const std::string text = std::string(e.Name) + ": " + std::to_string(e.Count);
        // Placed provisionally, because its width can be measured only once it has its text and
        // font.
        engine::UI_Text& t = Add_Text(world, root, text, 0.0f, 0.0f, w, row, font, white);
        const float wide = swatch * 1.5f + t.Preferred_Width();
        // An entry moves down only when the row already holds something. One wider than a whole
        // row therefore stays at the row's start and leaves no empty row above it.
        if (x > pad && x + wide > w - pad) {
            x = pad;
            y += row;
        }
        Place(t.Game_Object(), x + swatch * 1.5f, y, wide, row);
        Add_Swatch(world, root, x, y + (row - swatch) * 0.5f, swatch, e.Color, e.Disc, e.Diamond);
        x += wide + gap;
    }
    // The reading order, for a level cut into columns; its room is kept either way.
    Captions c;
    c.Reading_Order =
        &Add_Text(world, root, "start bottom left, each column upwards", 0.0f, 0.0f, w, row, font, grey);
    const float wide = c.Reading_Order->Preferred_Width();
    if (x > pad && x + wide > w - pad) {
        x = pad;
        y += row;
    }
    Place(c.Reading_Order->Game_Object(), x, y, wide, row);
    c.Header_Height = static_cast<int>(std::lround(y + row + pad * 0.6f));
    return c;
}

}  // namespace

// Finds the column whose stretch holds z, then scales from that column's centre and bottom; the
// height of the point is ignored. With Left 0, Width 490, Centre_X 0, Bottom 1000, Z_From 0 and 10
// pixels a unit, x 3 and z 20 give pixel 275, 800. On false, x and y keep their old values.
bool Level_Overview::Pixel_Of(vec3 world, int& x, int& y) const {
    for (const Column& c : Columns) {
        // Half-open, so a point on the border of two columns belongs to the later one alone.
        if (world.z < c.Z_From || world.z >= c.Z_To) continue;
        const float px = static_cast<float>(c.Left) + 0.5f * static_cast<float>(c.Width) +
                         (world.x - c.Centre_X) * Pixels_Per_Unit;
        const float py = static_cast<float>(c.Bottom) - (world.z - c.Z_From) * Pixels_Per_Unit;
        if (px < static_cast<float>(c.Left) || px >= static_cast<float>(c.Left + c.Width)) return false;
        x = static_cast<int>(std::floor(px));
        y = static_cast<int>(std::floor(py));
        return true;
    }
    return false;
}

std::string Level_Overview::Summary() const {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.1f", Pixels_Per_Unit);
    return Scene + ": " + std::to_string(Columns.size()) +
           (Columns.size() == 1 ? " column, " : " columns, ") + scale + " px a unit; " +
           std::to_string(Blue_Balls) + " blue balls, " + std::to_string(Red_Balls) + " red balls, " +
           std::to_string(Coins) + " coins, " + std::to_string(Traps) + " traps, " + std::to_string(Enemies) +
           (Enemies == 1 ? " enemy" : " enemies");
}

// On false, error tells why, and picture and overview may be partly filled. The markers, canvases
// and camera made here stay in the world, so a second picture needs a fresh one.
bool Draw_Level_Overview(engine::World& world, std::string_view scene, engine::Image_Data& picture,
                         Level_Overview& overview, std::string& error) {
    engine::Renderer* renderer = world.Get_System<engine::Renderer>();
    if (!renderer || !renderer->Ready()) {
        error = "Cannot draw the overview: no window with an OpenGL ES 3.0 context here";
        return false;
    }
    const engine::Scene_Result loaded = world.Load_Scene_Now(scene);
    if (!loaded.Ok) {
        error = loaded.Error;
        return false;
    }
    Content content = Gather(world, loaded.Handle);
    if (!content.Track) {
        error = "Cannot draw an overview of \"" + std::string(scene) +
                "\": it has no track (an object with Spline_Path and Spline_Mesh_Tiling)";
        return false;
    }

    const engine::Screen& screen = engine::Screen::Of(world);
    const int width = std::max(screen.Width, 1), height = std::max(screen.Height, 1);
    const int u = std::min(width, height);
    const int gutter = std::max(2, u / 150);
    overview = {};
    overview.Scene = std::string(scene);
    for (const Marker& m : content.Items) {
        if (m.Kind == e_Item_Type::Blue_Ball) ++overview.Blue_Balls;
        if (m.Kind == e_Item_Type::Red_Ball) ++overview.Red_Balls;
        if (m.Kind == e_Item_Type::Coin) ++overview.Coins;
    }
    overview.Traps = static_cast<int>(content.Traps.size());
    overview.Enemies = static_cast<int>(content.Enemies.size());
    // Needs the name and the counts already set, and must come before Plan: how many rows the
    // legend takes depends on measured text widths.
    const Captions captions = Add_Captions(world, overview, width, height);
    // Capped at half the picture, so the columns keep some room under a tall legend.
    overview.Header_Height = std::min(captions.Header_Height, height / 2);
    Layout layout = Plan(content, width, height, overview.Header_Height, gutter);
    overview.Pixels_Per_Unit = layout.Scale;
    overview.Columns = std::move(layout.Columns);
    overview.Marker_Size = Marker_Size;
    if (overview.Columns.size() < 2) captions.Reading_Order->Set_Text("");

    engine::Object& markers = Make(world, "Overview_Markers");
    // Trap and enemy discs lie just above the point their object stands on, while item markers
    // float 0.6 up. An item at the same level inside a trap's disc therefore stays visible on top
    // of it.
    for (const vec3& t : content.Traps)
        Add_Marker(world, markers, vec3(t.x, t.y + 0.03f, t.z), engine::Mesh_Kind::Cylinder, Trap_Marker_Size,
                   Overview_Trap, 0.0f);
    for (const vec3& e : content.Enemies)
        Add_Marker(world, markers, vec3(e.x, e.y + 0.03f, e.z), engine::Mesh_Kind::Cylinder,
                   Enemy_Marker_Size, Overview_Enemy, 0.0f);
    for (const Marker& m : content.Items) {
        // Above the item, so its own mesh stays hidden under the marker.
        const vec3 at = m.Position + vec3(0.0f, 0.6f, 0.0f);
        // A side of 0.9 * 0.7071, about 0.64, turned by 45 degrees spans 0.9 across, the same as a
        // ball's disc.
        if (m.Kind == e_Item_Type::Coin)
            Add_Marker(world, markers, at, engine::Mesh_Kind::Box, Marker_Size * 0.7071f, Overview_Coin,
                       45.0f);
        else
            Add_Marker(world, markers, at, engine::Mesh_Kind::Cylinder, Marker_Size,
                       m.Kind == e_Item_Type::Blue_Ball ? Overview_Blue_Ball : Overview_Red_Ball, 0.0f);
    }
    Add_Panels(world, overview, width, height, gutter);

    engine::Object& eye = Make(world, "Overview_Camera");
    eye.Set_Active(false);
    auto& camera = eye.Add_Component<engine::Camera>();
    const float s = overview.Pixels_Per_Unit;
    // From this distance the view is height / s units tall at height 0, so one unit there covers s
    // pixels. For a height of 1000 and s = 10 that is 50 / tan(1 degree), about 2864 units up.
    const float distance =
        0.5f * static_cast<float>(height) / s / std::tan(0.5f * glm::radians(Field_Of_View));
    camera.Field_Of_View = Field_Of_View;
    // Clips whatever rises above Ceiling. Keeping near and far only 15 units apart also leaves
    // enough depth precision to separate thin markers from the ground at such a distance.
    camera.Near_Clip = distance - Ceiling;
    camera.Far_Clip = distance + 5.0f;
    camera.Draw_Sky = false;
    camera.Fog_Start = camera.Fog_End = 0.0f;
    camera.Clear_Color = vec4(Backdrop[0] / 255.0f, Backdrop[1] / 255.0f, Backdrop[2] / 255.0f, 1.0f);
    camera.Depth = 1 << 20;
    // Looks straight down with +z towards the top of the picture, which is why each column reads
    // upwards.
    eye.Transform().Set_Rotation(engine::Look_Rotation(vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f)));
    eye.Set_Active(true);

    picture = {};
    picture.Width = width;
    picture.Height = height;
    engine::Image_Data frame;
    for (size_t i = 0; i < overview.Columns.size(); ++i) {
        const Level_Overview::Column& c = overview.Columns[i];
        // The camera's centre goes where the column's middle must land on the picture.
        const float cx = static_cast<float>(c.Left) + 0.5f * static_cast<float>(c.Width);
        const float cy = static_cast<float>(c.Bottom) - 0.5f * (c.Z_To - c.Z_From) * s;
        // Shifts the camera against the column's offset from the picture's middle. In a picture
        // 1000 wide at 10 pixels a unit, a column centred on pixel 245 with Centre_X 0 puts the
        // camera at x = 25.5, so the road appears 255 pixels left of the middle.
        const float x = c.Centre_X - (cx - 0.5f * static_cast<float>(width)) / s;
        const float z = 0.5f * (c.Z_From + c.Z_To) + (cy - 0.5f * static_cast<float>(height)) / s;
        eye.Transform().Set_Position(vec3(x, distance, z));
        renderer->Capture_Next_Frame(&frame);
        renderer->Draw(world);
        // The copy below uses the same offsets in both images, so a frame of another size would be
        // read out of bounds.
        if (frame.Width != width || frame.Height != height) {
            error = "Cannot draw the overview: the frame could not be read back";
            return false;
        }
        // The first frame is taken whole and brings the header, gutters and panels with it. Later
        // frames add only their own column below the header.
        if (i == 0) {
            picture.Rgba = frame.Rgba;
            continue;
        }
        // Clamped to the picture, with right never less than left, so the row size cannot turn
        // negative before it becomes a size_t.
        const int left = std::clamp(c.Left, 0, width), right = std::clamp(c.Left + c.Width, left, width);
        const size_t row_bytes = static_cast<size_t>(right - left) * 4;
        for (int y = overview.Header_Height; y < height && row_bytes; ++y) {
            const size_t at =
                (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(left)) * 4;
            std::memcpy(picture.Rgba.data() + at, frame.Rgba.data() + at, row_bytes);
        }
    }
    return true;
}

// Returns 0 when the file is written and 1 on failure, with the reason logged. The assets folder
// and the output path are checked before the world is created, so a bad path fails early.
int Run_Level_Overview(const engine::App_Options& options, std::string_view scene) {
    std::string error;
    if (!options.Assets.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.Assets, ec)) {
            engine::Log::Error("The assets folder \"" + options.Assets.string() + "\" is not a folder");
            return 1;
        }
    }
    if (!engine::Can_Write_Png(options.Screenshot, error)) {
        engine::Log::Error(error);
        return 1;
    }
    engine::World_Options wo;
    wo.Assets_Root = options.Assets;
    wo.Headless = false;
    engine::World world(wo);
    engine::Add_Standard_Systems(world, options);
    engine::Image_Data picture;
    Level_Overview overview;
    const bool drawn = Draw_Level_Overview(world, scene, picture, overview, error);
    // The picture and the overview hold their own data, so they can still be used after the world
    // has shut down.
    world.Shutdown();
    if (!drawn) {
        engine::Log::Error(error);
        return 1;
    }
    if (!engine::Write_Png(options.Screenshot, picture, error)) {
        engine::Log::Error(error);
        return 1;
    }
    engine::Log::Info("Overview of " + overview.Summary() + " written to " + options.Screenshot.string());
    return 0;
}
