/*
 * Forwards touch events to the dispatcher and, on waking, measures the surface's height and its
 * reciprocal. The dispatcher is looked up again at each event, so an event that finds none
 * registered is dropped.
 */
#include "game/input/screen_touch.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"

ENGINE_REGISTER_COMPONENT(Screen_Touch);

void Screen_Touch::Awake() {
    // In canvas units when the surface sits in a canvas, else the screen's pixel height.
    if (const auto* rect = Get_Component<engine::Rect_Transform>())
        Height_ = rect->Size().y;
    else
        Height_ = static_cast<float>(engine::Screen::Of(World()).Height);
    // A height of 2000 gives 0.0005; a height of zero gives 0 instead of a division by zero.
    Inv_Height_ = Height_ > 0.0f ? 1.0f / Height_ : 0.0f;
}

void Screen_Touch::On_Pointer_Down(engine::vec2 screen_pos) {
    if (Input_Control* input = Quorv::Input_Control) input->On_Pointer_Down(screen_pos);
}

void Screen_Touch::On_Pointer_Up(engine::vec2 screen_pos) {
    if (Input_Control* input = Quorv::Input_Control) input->On_Pointer_Up(screen_pos);
}

void Screen_Touch::On_Drag(engine::vec2 delta) {
    if (Input_Control* input = Quorv::Input_Control) input->On_Drag(delta);
}
