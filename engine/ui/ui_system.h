#pragma once
// The UI's event system and draw source. Each frame's input step takes the Screen's
// pending pointer events (clearing the queue), hit-tests the top-most touch-blocking
// graphic and sends the pointer events of pointer_events.h. The late update advances
// opacity fades and scroll views. The renderer asks for the draw list of every canvas,
// lowest Sort_Order first, each tree in hierarchy order (later siblings on top); world-space
// canvases go to the list's world part, in canvas units, and are never hit-tested.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_list.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Object;
class UI_Canvas;
class UI_Graphic;
class UI_Scroll_View;
class Rect_Transform;
struct Resource_Path;

class UI_System : public System, public UI_Draw_Source {
  public:
    explicit UI_System(World& world);
    ~UI_System() override;

    // The World's UI system (a stand-in that never runs, with an error, when none was added).
    static UI_System& Of(World& world);

    // Pixels a pressed pointer must move before a drag begins.
    float Drag_Threshold = 8.0f;

    void Input(World& world) override;
    void Late_Update(World& world) override;
    void Release_Unused(World& world) override;
    const UI_Draw_List& Build_UI_Draw_List(vec2 screen_size) override;
    // Loads the font, so its atlas is baked before the first frame that shows text.
    void Prepare_Draw(std::vector<const Image_Data*>& images) override;

    // The top-most touch-blocking graphic at a pixel of the World's screen, or null.
    UI_Graphic* Raycast(vec2 pixel);
    // Takes and dispatches the Screen's pending pointer events now (the input step does this).
    void Process_Pointers();

    // The UI font, loaded on first use (or by Prepare_Draw); null (with one logged error) when
    // none is installed.
    const UI_Font* Font();
    // A sprite under the assets folder, shared; null (error logged) when it cannot be read.
    std::shared_ptr<const Image_Data> Load_Sprite(const Resource_Path& path);

    // --- called by the UI components
    void Add_Canvas(UI_Canvas& canvas);
    void Remove_Canvas(UI_Canvas& canvas);
    void Track_Fade(UI_Graphic& graphic);
    void Untrack_Fade(UI_Graphic& graphic);
    void Add_Scroll_View(UI_Scroll_View& view);
    void Remove_Scroll_View(UI_Scroll_View& view);

    // One visible UI element, in draw order (for tests and tools).
    struct Node {
        Object* Owner = nullptr;
        Rect_Transform* Rect = nullptr;  // may be null: fills its parent
        UI_Graphic* Graphic = nullptr;   // null when it draws nothing
        UI_Rect Local;                   // relative to its pivot, canvas units
        UI_Matrix Canvas_From_Local{1.0f};
        UI_Canvas* Canvas = nullptr;
        float Scale_Factor = 1.0f;            // pixels per canvas unit
        float Alpha = 1.0f;                   // product of the canvas groups above
        vec4 Clip{0.0f, 0.0f, -1.0f, -1.0f};  // pixels; negative width: no clip
        bool Blocks = true;                   // no canvas group above turns raycasts off
        bool World = false;                   // on a world-space canvas: canvas units, no pixels
    };
    // Lays out every canvas for a screen size; the nodes stay valid until the next pass.
    const std::vector<Node>& Layout(vec2 screen_size);

  private:
    struct Pointer_State;
    void Walk(Object& object, int parent, vec2 screen);
    void Dispatch(const Pointer_Event& e);
    int Hit_Node(vec2 pixel) const;

    World& world_;
    std::vector<UI_Canvas*> canvases_;
    std::vector<UI_Canvas*> sorted_canvases_;
    std::vector<UI_Graphic*> fades_;
    std::vector<UI_Scroll_View*> scroll_views_;
    std::vector<Node> nodes_;
    vec2 layout_screen_{0.0f};
    std::vector<Pointer_Event> taken_;
    std::unique_ptr<Pointer_State[]> pointers_;
    UI_Draw_List draw_list_;
    std::optional<UI_Font> font_;
    bool font_tried_ = false;
    // Kept while any image shows them; Release_Unused drops the rest.
    std::unordered_map<std::string, std::shared_ptr<const Image_Data>> sprites_;
};

}  // namespace engine
