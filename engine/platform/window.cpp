/*
 * Opens an SDL window with its GL context, carries SDL's events into the world and releases both
 * at the end. Open creates the SDL objects before it adds the system, so a Window starts out with
 * both handles. From then on each End_Frame swaps and pumps: sizes and pointer events go to
 * Screen, away states to App_Events, and quit requests to a flag. Shutdown and the destructor
 * share Close, and a null window_ marks the window as closed for End_Frame and Pump_Events too.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/app_events.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"

namespace engine {

// Carries the new SDL objects from Open to the constructor. Nothing here frees them: Open cleans
// up when it fails, and the Window owns them afterwards.
struct Window::Handles {
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    bool Visible = true;
    bool Vsync = false;
};

namespace {

// Pointer events nobody took are dropped past this many, oldest first.
constexpr size_t Max_Pending_Pointers = 256;

// An empty SDL_VIDEODRIVER counts as unset, so Open may still try the offscreen driver.
bool Driver_Chosen_By_User() {
    const char* v = std::getenv("SDL_VIDEODRIVER");
    return v && *v;
}

SDL_Window* Create_Gl_Window(const Window_Config& config, bool multisample) {
    // SDL keeps these attributes between calls, so each attempt starts again from the defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    return SDL_CreateWindow(config.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            config.Width, config.Height, flags);
}

// The GL driver keeps memory in its own globals; unloading it at exit makes that look
// leaked to the leak checker. Loaded libraries stay until the process ends instead (and
// the next window does not load the driver again).
void Keep_Loaded_Libraries() {
#ifndef __EMSCRIPTEN__  // a page loads no libraries
    static bool done = false;
    if (done) return;
    done = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and skipped. RTLD_NOLOAD finds only
            // what is already loaded, and RTLD_NODELETE then pins it.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

Window* Window::Open(World& world, const Window_Config& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // With no display at all, SDL's offscreen driver still gives a GL context
        // (screenshots); a driver the user named is respected.
        const std::string first = SDL_GetError();
        // The order of these tests matters: for a visible window or a named driver the hint is
        // never set. Otherwise the comma sets the hint before the second start is tried. The error
        // reports the first failure, since that is the one that concerns the normal driver.
        if (config.Visible || Driver_Chosen_By_User() ||
            (SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"),
             SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)) {
            error = "cannot start SDL video: " + first;
            return nullptr;
        }
    }
    // Without this SDL would also turn touches into mouse events, and one finger could arrive
    // twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Handles h;
    h.Visible = config.Visible;
    // Multisampling for a window people look at; screenshots read a plain framebuffer.
    if (config.Visible) h.Window = Create_Gl_Window(config, true);
    // Reached by hidden windows, and by visible ones when the multisampled attempt gave no window.
    if (!h.Window) h.Window = Create_Gl_Window(config, false);
    if (h.Window) h.Context = SDL_GL_CreateContext(h.Window);
    if (!h.Window || !h.Context) {
        // Built before the cleanup, while SDL can still name its driver.
        error = std::string("cannot create a window with an OpenGL ES 3.0 context (video driver ") +
                (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "): " + SDL_GetError();
        if (h.Window) SDL_DestroyWindow(h.Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(h.Window, h.Context);
    // Needs the context to exist, because by then the driver's libraries are loaded and can be
    // pinned.
    Keep_Loaded_Libraries();
    // Interval -1 asks for adaptive sync, which swaps a late frame at once; if that is refused, 1
    // asks for plain sync. When both are refused Vsync() stays false, so it tells what was
    // obtained, not what was requested.
    if (config.Visible && config.Vsync)
        h.Vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    Window& w = world.Add_System<Window>(h);
    // Gives Screen the real pixel size before the first frame, without waiting for a size event.
    w.Refresh_Size(world);
    return &w;
}

Window::Window(Handles h) : window_(h.Window), context_(h.Context), visible_(h.Visible), vsync_(h.Vsync) {}

// There is no world here to find the renderer through. After Shutdown this does nothing.
Window::~Window() {
    Close(nullptr);
}

void Window::Shutdown(World& world) {
    Close(&world);
}

void Window::Close(World* world) {
    if (!window_) return;
    // The renderer's GL objects go while their context still exists.
    if (world)
        if (Renderer* r = world->Get_System<Renderer>()) r->Release_Gl();
    // The context is released and deleted before the window it was made for.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    context_ = nullptr;
    // Balances the one SDL_InitSubSystem that succeeded in Open; the early return above keeps it
    // from running twice.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Refresh_Size(World& world) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Screen& s = Screen::Of(world);
    // A zero size leaves the last good one in place.
    if (w > 0 && h > 0) {
        s.Width = w;
        s.Height = h;
    }
}

void Window::End_Frame(World& world) {
    if (!window_) return;
    if (visible_) SDL_GL_SwapWindow(window_);
    // Pumped even when hidden. Events read here wait on Screen for the next input step.
    Pump_Events(world);
}

// Turns SDL's finger ids into small pointer ids. A finger that holds a slot keeps it; otherwise,
// with claim set, it gets the lowest free one. If fingers 70 and 71 hold 0 and 1 and 70 lifts, a
// new finger 72 gets 0 while 71 stays at 1. Returns -1 for an unknown finger without claim, or
// when all ten slots are held.
int Window::Pointer_Slot(long long finger, bool claim) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (finger_used_[i] && fingers_[i] == finger) return static_cast<int>(i);
    if (!claim) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!finger_used_[i]) {
            finger_used_[i] = true;
            fingers_[i] = finger;
            return static_cast<int>(i);
        }
    return -1;
}

// Hidden and Unfocused are reported as separate reasons, so gaining focus does not clear Hidden,
// nor does showing the window clear Unfocused.
void Window::Note_Away(World& world, std::uint8_t window_event) {
    App_Events* events = world.Get_System<App_Events>();
    if (!events) return;
    switch (window_event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            events->Set_Away(App_Away::Hidden, true);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            events->Set_Away(App_Away::Hidden, false);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events->Set_Away(App_Away::Unfocused, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events->Set_Away(App_Away::Unfocused, false);
            break;
        default:
            break;
    }
}

void Window::Pump_Events(World& world) {
    if (!window_) return;
    Screen& screen = Screen::Of(world);
    // With a window 540 units wide and a Screen of 1080 pixels the scale is 2, so a mouse x of 100
    // becomes pixel 200.
    int win_w = 1, win_h = 1;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    // Mouse positions are in window units, which differ from pixels on high-density screens.
    const vec2 mouse_scale(static_cast<float>(screen.Width) / static_cast<float>(std::max(win_w, 1)),
                           static_cast<float>(screen.Height) / static_cast<float>(std::max(win_h, 1)));
    auto push = [&](Pointer_Event::Type kind, int id, vec2 at) {
        auto& q = screen.Pending_Pointers();
        if (q.size() >= Max_Pending_Pointers) q.erase(q.begin());
        screen.Push_Pointer({kind, id, at});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                // Both background events report true; only the return to the foreground reports
                // false.
                if (App_Events* events = world.Get_System<App_Events>())
                    events->Set_Away(App_Away::Background, e.type != SDL_APP_DIDENTERFOREGROUND);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                // SDL sends this for size changes made by the program as well as by the user.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Refresh_Size(world);
                    SDL_GetWindowSize(window_, &win_w, &win_h);
                }
                Note_Away(world, e.window.event);
                break;
            case SDL_KEYDOWN:
                // Android's back button arrives as this key and ends the run like closing the
                // window.
                if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) quit_ = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // A release whose press was never taken, or a repeated press, changes nothing and
                // is dropped, so Down and Up alternate for the mouse.
                if (down == mouse_down_) break;
                mouse_down_ = down;
                push(down ? Pointer_Event::Type::Down : Pointer_Event::Type::Up, 0,
                     vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * mouse_scale);
                break;
            }
            case SDL_MOUSEMOTION:
                // A touch screen has no hover: moves count only while pressed.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
                push(Pointer_Event::Type::Move, 0,
                     vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * mouse_scale);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a down may claim a slot. An eleventh finger gets none, and its moves and
                // release are then dropped here as well.
                const int slot = Pointer_Slot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                // Touch coordinates arrive normalised to the window.
                const vec2 at(e.tfinger.x * static_cast<float>(screen.Width),
                              e.tfinger.y * static_cast<float>(screen.Height));
                const auto kind = e.type == SDL_FINGERDOWN ? Pointer_Event::Type::Down
                                  : e.type == SDL_FINGERUP ? Pointer_Event::Type::Up
                                                           : Pointer_Event::Type::Move;
                push(kind, slot, at);
                // Freed only after the Up was queued with this slot; the next finger down may
                // reuse it.
                if (e.type == SDL_FINGERUP) finger_used_[static_cast<size_t>(slot)] = false;
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
