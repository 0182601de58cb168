/*
 * Keeps the alpha and interaction flags of a UI subtree. Awake attaches the group to its object's
 * Rect_Transform, while Interactable_At finds groups by walking the objects themselves.
 */
#include "engine/ui/ui_canvas_group.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(UI_Canvas_Group);

void UI_Canvas_Group::Reflect(Fields& f) {
    f.Field("Alpha", alpha_).Field("Interactable", Interactable).Field("Blocks_Raycasts", Blocks_Raycasts);
}

void UI_Canvas_Group::Awake() {
    // Reflect binds the raw field, so a loaded value may lie outside 0..1.
    alpha_ = std::clamp(alpha_, 0.0f, 1.0f);
    Rect_Transform& r = Rect_Transform::Of(Game_Object());
    // The first group attached stays.
    if (!r.Canvas_Group()) r.Attach_Group(this);
}

void UI_Canvas_Group::On_Destroy() {
    if (auto* r = Get_Component<Rect_Transform>(); r && r->Canvas_Group() == this) r->Attach_Group(nullptr);
}

float UI_Canvas_Group::Alpha() const {
    return std::clamp(alpha_, 0.0f, 1.0f);
}

void UI_Canvas_Group::Set_Alpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

// The object's own groups count too, and one live group with Interactable off is enough to refuse.
// Groups that are not live are ignored.
bool UI_Canvas_Group::Interactable_At(const Object& object) {
    for (const engine::Transform* t = &object.Transform(); t; t = t->Parent())
        for (const auto& c : t->Owner().Components())
            if (auto* g = dynamic_cast<const UI_Canvas_Group*>(c.get());
                g && g->Is_Live() && !g->Interactable)
                return false;
    return true;
}

}  // namespace engine
