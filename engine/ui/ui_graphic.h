#pragma once
// Base of everything the UI draws (images, texts). A graphic has a colour, a drawn
// opacity that Cross_Fade_Alpha fades without touching the colour, and a touch-blocking
// flag: while Raycast_Target is on, the graphic's rectangle swallows touches whatever
// its opacity, so nothing under it receives them.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Rect_Transform;
class UI_System;
struct UI_Mesh_Builder;

class UI_Graphic : public Component {
  public:
    vec4 Color{1.0f};  // straight alpha
    bool Raycast_Target = true;

    void Reflect(Fields& f) override;
    void Awake() override;
    void On_Disable() override;
    void On_Destroy() override;

    // Fades the drawn opacity to target over duration seconds of game time (real time
    // with ignore_time_scale), advanced by the UI system's late update from the next
    // frame on. A duration of 0 or less sets it at once. A new call replaces a running
    // fade and starts from the opacity reached. Disabling the graphic ends its fade at
    // the target.
    void Cross_Fade_Alpha(float target, float duration, bool ignore_time_scale);
    float Fade_Alpha() const { return fade_alpha_; }
    bool Fading() const { return fading_; }

    Rect_Transform& Rect() const { return *rect_; }

    // Press feedback of buttons: a colour multiplier that leaves Color alone.
    vec4 Tint{1.0f};

    // Appends the graphic's triangles. local is the element's rect relative to its
    // pivot; the builder maps local points to pixels and carries the final colour.
    virtual void Populate(UI_Mesh_Builder& builder, const UI_Rect& local) = 0;

    // Called by the UI system.
    void Advance_Fade(float scaled_dt, float unscaled_dt, long long frame);

  protected:
    UI_System* System() const;

  private:
    Rect_Transform* rect_ = nullptr;
    float fade_alpha_ = 1.0f;
    float fade_from_ = 1.0f;
    float fade_to_ = 1.0f;
    float fade_duration_ = 0.0f;
    float fade_elapsed_ = 0.0f;
    long long fade_start_frame_ = 0;
    bool fade_unscaled_ = false;
    bool fading_ = false;
};

// What a graphic writes into while the draw list is built.
struct UI_Mesh_Builder {
    UI_Draw_List* List = nullptr;
    // Where batches go (null: List's screen batches); those before Batch_Floor are closed.
    std::vector<UI_Batch>* Batches = nullptr;
    size_t Batch_Floor = 0;
    UI_Matrix Local_To_Pixels{1.0f};  // local canvas units to screen pixels (y down)
    vec4 Color{1.0f};                 // the graphic's final colour (tint, fades, groups)
    vec4 Clip{0.0f, 0.0f, -1.0f, -1.0f};
    float Pixels_Per_Unit = 1.0f;

    // One textured (or plain, image null) triangle; points in local canvas units.
    void Triangle(const Image_Data* image, vec2 a, vec2 b, vec2 c, vec2 uva, vec2 uvb, vec2 uvc, vec4 color);
    // An axis-aligned quad in local units; uv min is the top-left of the image.
    void Quad(const Image_Data* image, const UI_Rect& r, vec2 uv_min, vec2 uv_max, vec4 color);
    void Quad(const Image_Data* image, const UI_Rect& r, vec2 uv_min, vec2 uv_max) {
        Quad(image, r, uv_min, uv_max, Color);
    }
};

}  // namespace engine
