/*
 * Feeds made-up SDL events to a window and checks what comes out: pointer events in the screen's
 * queue, the request to quit, and the news of going to the background and back. The events wait in
 * SDL's own queue until Pump_Events takes them, called directly or through a world step. The base
 * fixture opens a small hidden window, and the second one adds a listener that notes what it
 * hears. Tests on these fixtures are skipped where no window can be opened.
 */
#include "engine/platform/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/app_events.h"
#include "engine/platform/presentation_systems.h"
#include "engine/platform/screen.h"
#include "engine/render/renderer.h"

namespace {

using Kind = engine::Pointer_Event::Type;

// Builds a new world and window for each test. When no window opens, the window pointer stays
// null, and the fixture derived from this one depends on that.
class Platform_Window : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World_Options o;
        o.Headless = false;
        world = std::make_unique<engine::World>(o);
        world->Add_System<engine::Screen>();
        engine::Presentation_Config c;
        c.Width = 100;
        c.Height = 200;
        c.Visible = false;
        c.Offscreen = true;
        std::string error;
        if (!engine::Open_Presentation(*world, c, error)) GTEST_SKIP() << "no window here: " << error;
        window = world->Get_System<engine::Window>();
        // Opening a window queues SDL events of its own, and an earlier test may have left some
        // behind. Both queues are emptied so that the tests can count exactly what they push.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        screen().Pending_Pointers().clear();
    }

    engine::Screen& screen() { return engine::Screen::Of(*world); }
    std::vector<engine::Pointer_Event>& pending() { return screen().Pending_Pointers(); }

    // SDL gives touch positions as fractions of the window, so 0.5, 0.25 in this 100 by 200 window
    // is the pixel 50, 50.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    // Mouse positions are already in pixels. The last argument names the mouse; SDL_TOUCH_MOUSEID
    // there marks an event that SDL made from a touch.
    void Mouse_Button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // No held button is set in the event, so the window has to know from earlier button events
    // whether a move is a drag.
    void Mouse_Move(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::World> world;
    engine::Window* window = nullptr;
};

TEST_F(Platform_Window, Keeps_The_Screen_Size) {
    EXPECT_EQ(screen().Width, 100);
    EXPECT_EQ(screen().Height, 200);
}

// SDL's finger ids are mapped to small numbers: 77 becomes 0 and 12 becomes 1. Lifting 77 frees 0,
// which finger 5 then takes although 1 is still down. The motion of the unknown finger 999 is
// dropped, so six events in give five out.
TEST_F(Platform_Window, Touches_Become_Pointer_Events_In_Pixels) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 12, 0.1f, 0.9f);
    Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f);
    Finger(SDL_FINGERUP, 77, 0.6f, 0.3f);
    Finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f);      // takes the freed number
    Finger(SDL_FINGERMOTION, 999, 0.2f, 0.2f);  // never went down
    window->Pump_Events(*world);
    ASSERT_EQ(pending().size(), 5u);
    const engine::Pointer_Event expected[] = {{Kind::Down, 0, {50.0f, 50.0f}},
                                              {Kind::Down, 1, {10.0f, 180.0f}},
                                              {Kind::Move, 0, {60.0f, 50.0f}},
                                              {Kind::Up, 0, {60.0f, 60.0f}},
                                              {Kind::Down, 0, {0.0f, 0.0f}}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pending()[i].Kind, expected[i].Kind);
        EXPECT_EQ(pending()[i].Pointer_Id, expected[i].Pointer_Id);
        EXPECT_NEAR(pending()[i].Position.x, expected[i].Position.x, 1e-3f);
        EXPECT_NEAR(pending()[i].Position.y, expected[i].Position.y, 1e-3f);
    }
}

// Three of the six events count. A move with no button down is dropped, and so are the two touch
// echoes: the touch itself already arrives as a finger event, and taking both would double it.
TEST_F(Platform_Window, Mouse_Drags_Like_A_Finger_And_Touch_Echoes_Are_Ignored) {
    Mouse_Move(5, 5);  // hover: nothing
    Mouse_Button(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse_Move(30, 40);
    Mouse_Move(31, 41, SDL_TOUCH_MOUSEID);
    Mouse_Button(SDL_MOUSEBUTTONUP, 30, 44);
    Mouse_Button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID);
    window->Pump_Events(*world);
    ASSERT_EQ(pending().size(), 3u);
    EXPECT_EQ(pending()[0].Kind, Kind::Down);
    EXPECT_EQ(pending()[0].Position, engine::vec2(10.0f, 20.0f));
    EXPECT_EQ(pending()[1].Kind, Kind::Move);
    EXPECT_EQ(pending()[1].Position, engine::vec2(30.0f, 40.0f));
    EXPECT_EQ(pending()[2].Kind, Kind::Up);
}

TEST_F(Platform_Window, Events_Arrive_After_Each_Frame_And_Nobody_Taking_Them_Stays_Bounded) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    world->Step(0.016f);
    // The step brought the event in but nothing has used it yet: it waits for the next frame's
    // input.
    EXPECT_EQ(pending().size(), 1u);
    // Pumps run at 0, 100 and so on up to 1900, and the call after the loop brings in the last 99
    // moves. With the first press that makes 2001 events, against a limit of 256 on the queue.
    for (int i = 0; i < 2000; ++i) {
        Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
        if (i % 100 == 0) window->Pump_Events(*world);
    }
    window->Pump_Events(*world);
    EXPECT_LE(pending().size(), 256u);
    EXPECT_EQ(pending().back().Kind, Kind::Move);
}

TEST_F(Platform_Window, Quit_Event_Asks_To_Stop) {
    EXPECT_FALSE(engine::Quit_Requested(*world));
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    world->Step(0.016f);
    EXPECT_TRUE(engine::Quit_Requested(*world));
}

// Asking for presentation in a headless world must be harmless, and Quit_Requested must answer
// false even with no window there.
TEST(Platform_Presentation, Headless_World_Gets_No_Window) {
    engine::World world;
    engine::Add_Presentation_Systems(world, engine::App_Options{});
    EXPECT_EQ(world.Get_System<engine::Window>(), nullptr);
    EXPECT_EQ(world.Get_System<engine::Renderer>(), nullptr);
    EXPECT_FALSE(engine::Quit_Requested(world));
}

}  // namespace

namespace {

// A component, so that a listener can be destroyed together with its object while still
// registered.
struct Away_Probe : engine::Component {
    std::vector<engine::App_Event> heard;
    void Hear(engine::App_Event e) { heard.push_back(e); }
};

SDL_Event Sdl_App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
// The window id stays 0, so these events have an effect only as long as the window doesn't filter
// by id.
SDL_Event Sdl_Window(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

using engine::App_Event;
constexpr App_Event Away = App_Event::Went_To_Background;
constexpr App_Event Back = App_Event::Came_Back;

class Platform_Window_Away : public Platform_Window {
  protected:
    void SetUp() override {
        Platform_Window::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone, so this one goes on and
        // must stop by itself before it uses a window that isn't there.
        if (!window) return;
        events = &world->Add_System<engine::App_Events>();
        probe = &world->Create_Object("Probe").Add_Component<Away_Probe>();
        events->Add_Listener(engine::Bind<&Away_Probe::Hear>(probe));
    }
    // Clears the probe first, so the result holds just what this batch caused. It uses the probe,
    // which must still be alive.
    std::vector<App_Event> Pump(std::initializer_list<SDL_Event> sdl_events) {
        probe->heard.clear();
        for (SDL_Event e : sdl_events) SDL_PushEvent(&e);
        window->Pump_Events(*world);
        return probe->heard;
    }
    engine::App_Events* events = nullptr;
    Away_Probe* probe = nullptr;
};

// The cases run in order on one window and each starts from the state the one before left. Losing
// focus and then being minimised are two reasons to be away but one Away; restoring ends one
// reason and is silent, and regaining focus ends the other and gives Back.
TEST_F(Platform_Window_Away, EachWayOfLeavingIsHeardOnceAndComingBackOnlyWhenAllAreOver) {
    struct Case {
        const char* what;
        std::vector<SDL_Event> sdl;
        std::vector<App_Event> heard;
        bool away_after;
    };
    const Case cases[] = {
        {"the phone sends the app behind (will, then did)",
         {Sdl_App(SDL_APP_WILLENTERBACKGROUND), Sdl_App(SDL_APP_DIDENTERBACKGROUND)},
         {Away},
         true},
        {"and brings it back", {Sdl_App(SDL_APP_DIDENTERFOREGROUND)}, {Back}, false},
        {"a page hidden and shown (the browser's visibility)",
         {Sdl_Window(SDL_WINDOWEVENT_HIDDEN), Sdl_Window(SDL_WINDOWEVENT_SHOWN)},
         {Away, Back},
         false},
        {"minimised", {Sdl_Window(SDL_WINDOWEVENT_MINIMIZED)}, {Away}, true},
        {"restored", {Sdl_Window(SDL_WINDOWEVENT_RESTORED)}, {Back}, false},
        {"focus lost, then a minimise on top",
         {Sdl_Window(SDL_WINDOWEVENT_FOCUS_LOST), Sdl_Window(SDL_WINDOWEVENT_MINIMIZED)},
         {Away},
         true},
        {"restored but still without focus", {Sdl_Window(SDL_WINDOWEVENT_RESTORED)}, {}, true},
        {"focus back", {Sdl_Window(SDL_WINDOWEVENT_FOCUS_GAINED)}, {Back}, false},
        {"other window events are not leaving",
         {Sdl_Window(SDL_WINDOWEVENT_EXPOSED), Sdl_Window(SDL_WINDOWEVENT_MOVED)},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->heard.clear();
        for (SDL_Event e : c.sdl) SDL_PushEvent(&e);
        window->Pump_Events(*world);
        EXPECT_EQ(probe->heard, c.heard);
        EXPECT_EQ(events->In_Background(), c.away_after);
    }
}

// Covers two ways a listener can end: its component is destroyed while registered, or it is
// removed by hand.
TEST_F(Platform_Window_Away, AListenerGoneWithItsComponentIsSkippedAndOneRemovedHearsNothing) {
    auto& other = world->Create_Object("Other").Add_Component<Away_Probe>();
    events->Add_Listener(engine::Bind<&Away_Probe::Hear>(&other));
    events->Add_Listener(engine::Bind<&Away_Probe::Hear>(&other));  // once is enough
    EXPECT_EQ(Pump({Sdl_App(SDL_APP_WILLENTERBACKGROUND)}), std::vector<App_Event>{Away});
    EXPECT_EQ(other.heard, std::vector<App_Event>{Away});
    // One removal must be enough, although the same listener was added twice.
    events->Remove_Listener(engine::Bind<&Away_Probe::Hear>(&other));
    world->Destroy(probe->Game_Object());
    // The step carries out the destruction. From here on the probe pointer is dead, so Pump can't
    // be used and the event is pushed by hand.
    world->Step(0.016f);
    SDL_Event back = Sdl_App(SDL_APP_DIDENTERFOREGROUND);
    SDL_PushEvent(&back);
    window->Pump_Events(*world);
    EXPECT_EQ(other.heard, std::vector<App_Event>{Away});
    // The return was taken in even though nobody was left to hear it.
    EXPECT_FALSE(events->In_Background());
}

}  // namespace
