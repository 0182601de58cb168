/*
 * Converts between screen pixels, canvas units and, for world-space canvases, the 3D scene. Every
 * screen conversion rests on Scale_Factor, the pixels per canvas unit, computed from the current
 * screen size on each call. The component also ties itself to its object's Rect_Transform from
 * Awake to On_Destroy, and to the UI system while enabled.
 */
#include "engine/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT_ORDER(UI_Canvas, -90);

void UI_Canvas::Reflect(Fields& f) {
    f.Field("Reference_Resolution", Reference_Resolution)
        .Field("Match_Width_Or_Height", Match_Width_Or_Height)
        .Field("Sort_Order", Sort_Order)
        .Field("Render_Mode", Render_Mode)
        .Field("World_Camera", World_Camera);
}

std::span<const std::string_view> Enum_Names(Canvas_Render_Mode) {
    static constexpr std::string_view names[] = {"Screen_Space", "World_Space"};
    return names;
}

void UI_Canvas::Set_World_Space(Camera* camera) {
    Render_Mode = Canvas_Render_Mode::World_Space;
    World_Camera = camera;
}

void UI_Canvas::Awake() {
    Rect_Transform::Of(Game_Object()).Attach_Canvas(this);
}

void UI_Canvas::On_Destroy() {
    // Detaches only itself, so another canvas attached in the meantime keeps its place.
    if (auto* r = Get_Component<Rect_Transform>(); r && r->Own_Canvas() == this) r->Attach_Canvas(nullptr);
}

void UI_Canvas::On_Enable() {
    UI_System::Of(World()).Add_Canvas(*this);
}

void UI_Canvas::On_Disable() {
    // Tolerates a World that no longer has its UI system.
    if (auto* ui = World().Get_System<UI_System>()) ui->Remove_Canvas(*this);
}

glm::mat4 UI_Canvas::World_From_Canvas() const {
    vec2 pivot(0.5f);
    if (const auto* r = Get_Component<Rect_Transform>()) pivot = r->Pivot;
    // Maps canvas point p to (origin.x - p.x, p.y - origin.y) in the object's space. For 1080x1920
    // and a centred pivot, the bottom-left corner 0,0 lands on (540, -960) and the pivot on 0,0.
    const vec2 origin = glm::max(Reference_Resolution, vec2(0.0f)) * pivot;
    glm::mat4 m(1.0f);
    m[0].x = -1.0f;
    m[3] = vec4(origin.x, -origin.y, 0.0f, 1.0f);
    return Transform().World_From_Local() * m;
}

vec2 UI_Canvas::Size(vec2 screen) const {
    if (World_Space()) return glm::max(Reference_Resolution, vec2(0.0f));
    return screen / Scale_Factor(screen);
}

float UI_Canvas::Scale_Factor(vec2 screen) const {
    if (World_Space()) return 1.0f;
    // Clamping both sizes to at least 1 keeps the ratios and their logarithms finite for a
    // zero-sized screen.
    const vec2 ref = glm::max(Reference_Resolution, vec2(1.0f));
    const vec2 s = glm::max(screen, vec2(1.0f));
    const float m = std::clamp(Match_Width_Or_Height, 0.0f, 1.0f);
    const float log_w = std::log2(s.x / ref.x);
    const float log_h = std::log2(s.y / ref.y);
    // Blending logarithms makes opposite ratios cancel: at match 0.5, twice the width and half the
    // height give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(log_w + (log_h - log_w) * m);
}

namespace {
vec2 Screen_Size(const UI_Canvas& c) {
    const Screen& s = Screen::Of(c.World());
    return vec2(float(s.Width), float(s.Height));
}
}  // namespace

float UI_Canvas::Scale_Factor() const {
    return Scale_Factor(Screen_Size(*this));
}
vec2 UI_Canvas::Size() const {
    return Size(Screen_Size(*this));
}

vec2 UI_Canvas::Screen_To_Canvas(vec2 pixel) const {
    const vec2 screen = Screen_Size(*this);
    const float sf = Scale_Factor(screen);
    return vec2(pixel.x, screen.y - pixel.y) / sf;
}

vec2 UI_Canvas::Canvas_To_Screen(vec2 p) const {
    const vec2 screen = Screen_Size(*this);
    const float sf = Scale_Factor(screen);
    return vec2(p.x * sf, screen.y - p.y * sf);
}

vec2 UI_Canvas::Screen_Delta_To_Canvas(vec2 d) const {
    // A delta has no origin, so y is only negated and the screen height plays no part.
    return vec2(d.x, -d.y) / Scale_Factor();
}

}  // namespace engine
