/*
 * Builds a headless world whose screen size and root canvas are set up in the constructor, so a
 * test can add elements and raycast at once. Box goes through Element, which falls back to the
 * root canvas when no parent is given. The objects belong to the world and are handed out as plain
 * pointers and references, so none of them may be used after this struct is gone.
 */
#pragma once
// Small builders for UI tests: a world with a phone-sized screen and a canvas.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "tests/test_support.h"

namespace ui_test {

struct Ui_World {
    test::Headless_World World;
    engine::Object* Canvas = nullptr;

    explicit Ui_World(int width = 1080, int height = 1920, float match = 0.0f) {
        engine::Log::Set_Console(false);
        Set_Screen(width, height);
        Canvas = &World.Create_Object("Canvas");
        auto& c = Canvas->Add_Component<engine::UI_Canvas>();
        c.Match_Width_Or_Height = match;
    }
    void Set_Screen(int width, int height) {
        engine::Screen& s = engine::Screen::Of(World);
        s.Width = width;
        s.Height = height;
    }
    engine::UI_System& Ui() { return engine::UI_System::Of(World); }

    // An element with a rect; sizes and positions in canvas units.
    engine::Object& Element(const std::string& name, engine::Object* parent, engine::vec2 anchor_min,
                            engine::vec2 anchor_max, engine::vec2 pivot, engine::vec2 pos,
                            engine::vec2 size) {
        engine::Object& o = World.Create_Object(name, parent ? parent : Canvas);
        auto& r = o.Add_Component<engine::Rect_Transform>();
        r.Anchor_Min = anchor_min;
        r.Anchor_Max = anchor_max;
        r.Pivot = pivot;
        r.Anchored_Position = pos;
        r.Size_Delta = size;
        return o;
    }
    // A centred box with an image; bottom-left origin in canvas units.
    engine::UI_Image& Box(const std::string& name, engine::vec2 center, engine::vec2 size,
                          engine::Object* parent = nullptr) {
        // With both anchors on the parent's lower left corner and a centred pivot, the anchored
        // position is the box's centre: centre (50, 50) and size (100, 100) cover (0, 0) to (100,
        // 100).
        engine::Object& o = Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
        return o.Add_Component<engine::UI_Image>();
    }
    engine::Object* Hit(engine::vec2 pixel) {
        engine::UI_Graphic* g = Ui().Raycast(pixel);
        // A miss is passed on as null, so a test can compare the result with nullptr.
        return g ? &g->Game_Object() : nullptr;
    }
};

}  // namespace ui_test
