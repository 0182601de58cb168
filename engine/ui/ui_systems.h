#pragma once
// Adds the UI system (event system, fades, draw source) to a World. The UI toolkit's
// pieces: ui_canvas.h, rect_transform.h, ui_image.h, ui_text.h, ui_canvas_group.h,
// ui_scroll_view.h, ui_button.h, ui_layout_group.h, pointer_events.h, ui_system.h.
#include "engine/core/world.h"
#include "engine/platform/app.h"

namespace engine {
void Add_UI_Systems(World& world, const App_Options& options);
}  // namespace engine
