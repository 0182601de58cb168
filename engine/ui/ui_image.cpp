/*
 * Draws a sprite or a plain coloured rectangle, whole or partly filled. Set_Sprite gets the pixels
 * through the UI system and holds them by shared pointer; Populate reads that pointer, fits the
 * rectangle to the sprite's proportions if asked, and picks a quad or a triangle fan from the
 * image type, fill method and amount. Without a loaded image the same geometry goes out with a
 * null image, so only the colour shows.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Image);

std::span<const std::string_view> Enum_Names(UI_Image_Type) {
    static constexpr std::string_view names[] = {"Simple", "Filled"};
    return names;
}
std::span<const std::string_view> Enum_Names(UI_Fill_Method) {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial_360"};
    return names;
}

void UI_Image::Reflect(Fields& f) {
    UI_Graphic::Reflect(f);
    f.Field("Sprite", Sprite)
        .Field("Image_Type", Image_Type)
        .Field("Fill_Method", Fill_Method)
        .Field("Fill_Origin", Fill_Origin)
        .Field("Fill_Clockwise", Fill_Clockwise)
        .Field("Fill_Amount", fill_amount_)
        .Field("Preserve_Aspect", Preserve_Aspect);
}

void UI_Image::Awake() {
    UI_Graphic::Awake();
    // Reflect exposes fill_amount_ directly, past the clamp in Set_Fill_Amount, so the range is
    // restored here.
    fill_amount_ = std::clamp(fill_amount_, 0.0f, 1.0f);
    if (!Sprite.Empty()) Set_Sprite(Sprite);
}

void UI_Image::Set_Fill_Amount(float amount) {
    fill_amount_ = std::clamp(amount, 0.0f, 1.0f);
}

void UI_Image::Set_Sprite(const Resource_Path& sprite) {
    Sprite = sprite;
    if (sprite.Empty()) {
        image_.reset();
        loaded_path_.clear();
        return;
    }
    // Both tests matter: after a load that gave no image the path is recorded but image_ is null,
    // so setting the same path again retries.
    if (image_ && loaded_path_ == sprite.Path) return;
    image_ = System()->Load_Sprite(sprite);
    loaded_path_ = sprite.Path;
}

void UI_Image::Set_Native_Size() {
    if (!image_) return;
    Rect_Transform& r = Rect();
    r.Set_Size_With_Current_Anchors(0, float(image_->Width));
    r.Set_Size_With_Current_Anchors(1, float(image_->Height));
}

namespace {

// Maps a point of the rectangle to image coordinates, with v growing downwards. In a rectangle
// from (0, 0) to (100, 100), the point (25, 100) gives (0.25, 0). The lower bound on the size
// avoids dividing by zero for a flat rectangle.
vec2 Uv_At(const UI_Rect& r, vec2 p) {
    return vec2((p.x - r.Min.x) / std::max(r.Width(), 1e-6f), (r.Max.y - p.y) / std::max(r.Height(), 1e-6f));
}

// Where a ray from the centre at an angle leaves the rectangle.
vec2 Edge_Point(const UI_Rect& r, float angle) {
    const vec2 c = r.Center();
    const vec2 half = r.Size() * 0.5f;
    const vec2 d(std::cos(angle), std::sin(angle));
    // The ray meets a vertical and a horizontal edge line, and the nearer one is where it leaves.
    // With half sizes 100 and 50 at angle 0, x gives 100 and y is skipped because its direction is
    // near zero, so the result is the middle of the right edge.
    float t = 1e30f;
    if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
    return c + d * t;
}

}  // namespace

void UI_Image::Populate(UI_Mesh_Builder& b, const UI_Rect& local) {
    const Image_Data* img = image_.get();
    UI_Rect r = local;
    if (Preserve_Aspect && img && img->Width > 0 && img->Height > 0) {
        const float aspect = float(img->Width) / float(img->Height);
        const vec2 size = r.Size();
        vec2 fit = size;
        // Shrinks the side that is too long and keeps the centre. A 200 by 100 rectangle with a
        // square image compares 2 with 1, so the width becomes 100 and 50 units stay free on
        // either side.
        if (size.x / std::max(size.y, 1e-6f) > aspect)
            fit.x = size.y * aspect;
        else
            fit.y = size.x / aspect;
        const vec2 c = r.Center();
        r = UI_Rect{c - fit * 0.5f, c + fit * 0.5f};
    }
    // A completely filled image is the same as a simple one, so it takes the single quad.
    if (Image_Type == UI_Image_Type::Simple || fill_amount_ >= 1.0f) {
        b.Quad(img, r, vec2(0.0f), vec2(1.0f));
        return;
    }
    const float a = fill_amount_;
    if (a <= 0.0f) return;
    switch (Fill_Method) {
        case UI_Fill_Method::Horizontal: {
            UI_Rect f = r;
            if (Fill_Origin == 1)
                f.Min.x = r.Max.x - r.Width() * a;
            else
                f.Max.x = r.Min.x + r.Width() * a;
            // The coordinates come from the whole rectangle r, not from f, so the sprite is
            // cropped instead of squeezed: a quarter filled from the left shows u from 0 to 0.25.
            b.Quad(img, f, Uv_At(r, {f.Min.x, f.Max.y}), Uv_At(r, {f.Max.x, f.Min.y}));
            return;
        }
        case UI_Fill_Method::Vertical: {
            UI_Rect f = r;
            if (Fill_Origin == 1)
                f.Min.y = r.Max.y - r.Height() * a;
            else
                f.Max.y = r.Min.y + r.Height() * a;
            b.Quad(img, f, Uv_At(r, {f.Min.x, f.Max.y}), Uv_At(r, {f.Max.x, f.Min.y}));
            return;
        }
        case UI_Fill_Method::Radial_360: {
            constexpr float pi = std::numbers::pi_v<float>;
            static constexpr float origin_angle[] = {-0.5f * pi, 0.0f, 0.5f * pi,
                                                     pi};  // bottom, right, top, left
            // The clamp keeps an origin outside 0 to 3 from reading past the table.
            const float start = origin_angle[std::clamp(Fill_Origin, 0, 3)];
            const float dir = Fill_Clockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down
            const float sweep = a * 2.0f * pi;
            // Offsets along the sweep: start, the corners passed, the end.
            std::array<float, 6> offsets{};
            int n = 0;
            offsets[n++] = 0.0f;
            const vec2 half = r.Size() * 0.5f;
            // The corner angles depend on the proportions of the rectangle; they are at 45 degrees
            // to the axes only for a square.
            const float corners[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x),
                                      std::atan2(-half.y, -half.x), std::atan2(-half.y, half.x)};
            std::array<float, 4> passed{};
            int m = 0;
            for (float corner : corners) {
                float off = (corner - start) * dir;
                // Brings the offset into one positive turn. For a square filled clockwise from the
                // bottom, the top-right corner gives -3/4 pi, which becomes 5/4 pi.
                off = std::fmod(off, 2.0f * pi);
                if (off < 0.0f) off += 2.0f * pi;
                // Corners inside the sweep must become fan points, or a straight edge between two
                // neighbours would cut them off. One at the very start or end is left out, since
                // it would only add an empty triangle.
                if (off > 1e-5f && off < sweep) passed[m++] = off;
            }
            // The corners are listed by position, not in sweep order. A square half filled
            // clockwise from the bottom finds the top-left at 3/4 pi before the bottom-left at 1/4
            // pi, and the fan needs them the other way round.
            for (int i = 1; i < m; ++i)
                for (int j = i; j > 0 && passed[j - 1] > passed[j]; --j) std::swap(passed[j - 1], passed[j]);
            for (int i = 0; i < m; ++i) offsets[n++] = passed[i];
            offsets[n++] = sweep;
            const vec2 c = r.Center();
            const vec2 uvc = Uv_At(r, c);
            // Each pair of neighbouring offsets makes one triangle with the centre. The
            // half-filled square has offsets 0, 1/4 pi, 3/4 pi and pi, so it takes three.
            for (int i = 0; i + 1 < n; ++i) {
                const vec2 p0 = Edge_Point(r, start + dir * offsets[i]);
                const vec2 p1 = Edge_Point(r, start + dir * offsets[i + 1]);
                b.Triangle(img, c, p0, p1, uvc, Uv_At(r, p0), Uv_At(r, p1), b.Color);
            }
            return;
        }
    }
}

}  // namespace engine
