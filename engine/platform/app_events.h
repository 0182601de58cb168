#pragma once
// What the platform tells the game about the application as a whole: it went to the
// background (a phone's home button, a hidden page, a minimised or unfocused window) or came
// back. Each source is followed on its own, so the game comes back only when every one of
// them is over, and hears each change once.
#include <cstdint>

#include "engine/core/callback.h"
#include "engine/core/listener_list.h"
#include "engine/core/system.h"

namespace engine {

enum class App_Event : std::uint8_t { Went_To_Background, Came_Back };

enum class App_Away : std::uint8_t {
    Background = 1,  // the operating system sent the app behind others
    Hidden = 2,      // the window is hidden or minimised (a browser page that is not shown)
    Unfocused = 4,   // the window lost the keyboard focus
};

class App_Events : public System {
  public:
    using Listener = Callback<App_Event>;

    // The World's list (one that never hears anything stands in, with an error, when none was added).
    static App_Events& Of(World& world);

    void Add_Listener(const Listener& l) { listeners_.Add_Unique(l); }
    void Remove_Listener(const Listener& l) { listeners_.Remove(l); }

    // A source begins or ends; the listeners hear the app go and come back on the edges.
    // Called on the main thread (the window, as it reads its events).
    void Set_Away(App_Away source, bool away);
    bool In_Background() const { return away_ != 0; }

  private:
    Listener_List<App_Event> listeners_;
    std::uint8_t away_ = 0;
};

}  // namespace engine
