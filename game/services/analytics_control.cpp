/*
 * Builds the names of progression, design and ad events and hands them to the engine's analytics
 * service. Progression events are named after the current level and scene, design events join a
 * fixed prefix to an item name, and ad events carry a constant network and placement. All of them
 * reach the service through one accessor.
 */
#include "game/services/analytics_control.h"

#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/services/analytics.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"

ENGINE_REGISTER_COMPONENT(Analytics_Control);

namespace {
constexpr std::string_view Ad_Network = "AdMob";
constexpr std::string_view Ad_Placement = "General";
}  // namespace

void Analytics_Control::Reflect(engine::Fields& f) {
    f.Field("Gameplay_Analytics", Gameplay_Analytics);
}

void Analytics_Control::Awake() {
    Service().Initialise();
}

engine::Analytics& Analytics_Control::Service() {
    // Found on first use, so a send that runs before Awake works too. The pointer is never
    // refreshed: the service has to stay in place as long as this component.
    if (!analytics_) analytics_ = &engine::Analytics::Of(World());
    return *analytics_;
}

std::string Analytics_Control::Level_Name(int level_index) {
    // Five letters, at most eleven characters for a 32-bit int and the terminator make 17 bytes,
    // so nothing is cut off.
    char buf[24];
    std::snprintf(buf, sizeof buf, "Level%03d", level_index);
    return buf;
}

std::string Analytics_Control::Level_Str() const {
    const Game_Control* gc = Quorv::Game_Control;
    // With no game controller the result is "Level000_", with nothing after the underscore.
    if (!gc) return Level_Name(0) + "_";
    return Level_Name(gc->Current_Level_Index) + "_" + gc->Current_Scene_Name;
}

void Analytics_Control::Send_Level_Start() {
    Service().Progression_Event(engine::Progression_Status::Start, Level_Str());
}
void Analytics_Control::Send_Level_Complete() {
    // The name is read at this moment, so the level index must still be that of the finished
    // level; otherwise this event would not match its start event.
    Service().Progression_Event(engine::Progression_Status::Complete, Level_Str());
}
void Analytics_Control::Send_Level_Fail() {
    Service().Progression_Event(engine::Progression_Status::Fail, Level_Str());
}

void Analytics_Control::Send_Design(std::string_view prefix, std::string_view item_name) {
    std::string id;
    // Reserving the exact length avoids growing in the appends: "Buy_Now_On_Shop:" and "Hat" take
    // 16 + 3 = 19 characters.
    id.reserve(prefix.size() + item_name.size());
    id.append(prefix).append(item_name);
    Service().Design_Event(id);
}

void Analytics_Control::Send_Watch_Ad_Clicked_On_Shop(std::string_view item_name) {
    Send_Design("Watch_Ad_On_Shop:", item_name);
}
void Analytics_Control::Send_Buy_Now_Clicked_On_Shop(std::string_view item_name) {
    Send_Design("Buy_Now_On_Shop:", item_name);
}
void Analytics_Control::Send_Watch_Ad_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design("Watch_Ad_On_Unlock:", item_name);
}
void Analytics_Control::Send_Skip_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design("Skip_On_Unlock:", item_name);
}
void Analytics_Control::Send_Buy_Now_Clicked_On_Unlock_Screen(std::string_view item_name) {
    Send_Design("Buy_Now_On_Unlock:", item_name);
}

void Analytics_Control::Send_Interstitial_Ad_Show() {
    Service().Ad_Event(engine::Ad_Action::Show, engine::Ad_Type::Interstitial, Ad_Network, Ad_Placement);
}
void Analytics_Control::Send_Rewarded_Ad_Show() {
    Service().Ad_Event(engine::Ad_Action::Show, engine::Ad_Type::Rewarded_Video, Ad_Network, Ad_Placement);
}
void Analytics_Control::Send_Rewarded_Ad_Watched() {
    Service().Ad_Event(engine::Ad_Action::Reward_Received, engine::Ad_Type::Rewarded_Video, Ad_Network,
                       Ad_Placement);
}
