// The browser build's window into the game for the page's tests: one JSON line of what a
// player would see change (the flow, the coins, where the character stands across the track,
// the duel's beam, the pause, where the buttons that move the flow on are), a hold on the home screen's
// automatic Play so that a test's own tap is what starts the level, and the frame-rate cap.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/pause_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/shop/achievement_show_screen.h"
#include "game/ui/game_screen.h"
#include "game/ui/home_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/ui_control.h"

namespace {

// The first object of that name under t (t included) that is shown.
const engine::Transform* Find_Shown(const engine::Transform& t, std::string_view name) {
    if (t.Owner().Name() == name && t.Owner().Active_In_Hierarchy()) return &t;
    for (const engine::Transform* child : t.Children())
        if (const engine::Transform* found = Find_Shown(*child, name)) return found;
    return nullptr;
}

// The middle of that shown object under root, on the screen; -1 when there is none.
engine::vec2 Shown_Button(const engine::Transform* root, std::string_view name) {
    const engine::Transform* t = root ? Find_Shown(*root, name) : nullptr;
    const auto* rect = t ? t->Owner().Get_Component<engine::Rect_Transform>() : nullptr;
    return rect ? rect->Screen_Rect().Center() : engine::vec2(-1.0f);
}
engine::vec2 Shown_Button(const engine::Component* root, std::string_view name) {
    return Shown_Button(root ? &root->Transform() : nullptr, name);
}

Home_Screen* Home() {
    return Quorv::UI_Control ? Quorv::UI_Control->Home_Screen : nullptr;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* runner_probe() {
    static char text[512];
    const Game_Control* game = Quorv::Game_Control;
    const Player_Control* player = Quorv::Player_Control;
    float x = 0.0f, beam = 0.0f, along = 0.0f;
    bool runner = false, duel = false;
    if (player && player->Character_Control) {
        x = player->Character_Control->Transform().Local_Position().x;
        along = player->Current_Position;
        runner = true;
    }
    const Level_Control* level = Quorv::Level_Control;
    if (level && level->Level_Elements && level->Level_Elements->Projectile_Control &&
        level->Level_Elements->Projectile_Control->Player_Project) {
        beam = level->Level_Elements->Projectile_Control->Player_Project->Get_Scale_Projectile().z;
        duel = player && player->Is_Player_Reach_Final_Fight;
    }
    const Home_Screen* home = Home();
    const bool home_up = home && home->Game_Object().Active_In_Hierarchy();
    const engine::vec2 play = Shown_Button(home, "Play_Button");
    // What moves the flow on after a level: the result's Next, then an unlocked item's Skip or
    // (when it is free) Claim.
    const UI_Control* ui = Quorv::UI_Control;
    engine::vec2 next = Shown_Button(
        ui ? static_cast<const engine::Component*>(ui->Level_Completed_Screen) : nullptr, "Next_Button");
    if (next.x < 0.0f && ui) next = Shown_Button(ui->Achievement_Show_Screen, "Skip_Button");
    if (next.x < 0.0f && ui) next = Shown_Button(ui->Achievement_Show_Screen, "Claim_Button");
    // The pause and its overlay's resume button.
    const Pause_Control* pause = ui && ui->Game_Screen ? ui->Game_Screen->Pause_Control : nullptr;
    const bool paused = pause && pause->Is_Paused();
    const engine::vec2 resume = Shown_Button(
        pause && pause->Paused_Overlay ? &pause->Paused_Overlay->Transform() : nullptr, "Resume_Button");
    const engine::World* world = engine::World::Current();
    std::snprintf(
        text, sizeof text,
        "{\"frame\":%lld,\"scene\":\"%s\",\"playing\":%s,\"level\":%d,\"coins\":%d,\"home\":%s,"
        "\"play\":[%.1f,%.1f],\"next\":[%.1f,%.1f],\"runner\":%s,\"x\":%.4f,\"along\":%.4f,\"duel\":%s,"
        "\"beam\":%.4f,\"paused\":%s,\"resume\":[%.1f,%.1f]}",
        world ? world->Time().Frame_Count : -1LL, game ? game->Current_Scene_Name.c_str() : "",
        game && game->Playing ? "true" : "false", game ? game->Current_Level_Index : -1,
        game ? game->Coins : -1, home_up ? "true" : "false", static_cast<double>(play.x),
        static_cast<double>(play.y), static_cast<double>(next.x), static_cast<double>(next.y),
        runner ? "true" : "false", static_cast<double>(x), static_cast<double>(along),
        duel ? "true" : "false", static_cast<double>(beam), paused ? "true" : "false",
        static_cast<double>(resume.x), static_cast<double>(resume.y));
    return text;
}

// As the shop does while it is open: the automatic press is dropped until released.
extern "C" EMSCRIPTEN_KEEPALIVE void runner_hold_auto_play() {
    if (Home_Screen* home = Home()) home->Hold_Auto_Play();
}

// The frame-rate cap the loop holds to, as the player's setting sets it.
extern "C" EMSCRIPTEN_KEEPALIVE void runner_set_frame_rate_cap(int frames_per_second) {
    if (engine::World* world = engine::World::Current()) world->Time().Frame_Rate_Cap = frames_per_second;
}
