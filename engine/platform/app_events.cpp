/*
 * Keeps one bit per reason for being away, so listeners hear the first source begin and the last
 * one end.
 */
#include "engine/platform/app_events.h"

#include "engine/core/world.h"

namespace engine {

App_Events& App_Events::Of(World& world) {
    if (App_Events* e = world.Get_System<App_Events>()) return *e;
    return world.Stand_In_System<App_Events>("App_Events");
}

void App_Events::Set_Away(App_Away source, bool away) {
    const bool was_away = In_Background();
    const auto bit = static_cast<std::uint8_t>(source);
    // With Hidden and Unfocused set away_ is 6; ending Hidden leaves 4, so nothing is passed yet.
    away_ = static_cast<std::uint8_t>(away ? away_ | bit : away_ & ~bit);
    if (In_Background() != was_away)
        listeners_.Pass(In_Background() ? App_Event::Went_To_Background : App_Event::Came_Back);
}

}  // namespace engine
