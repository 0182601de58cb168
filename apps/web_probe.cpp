// The browser build's window into the game for the page's tests: one JSON line of what a
// player would see change (the flow, the coins, where the character stands across the track,
// the duel's beam, where the Play button is), and a hold on the home screen's automatic Play
// so that a test's own tap is what starts the level.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/projectile.h"
#include "game/gameplay/projectile_control.h"
#include "game/ui/home_screen.h"
#include "game/ui/ui_control.h"

namespace {

const engine::Transform* Find_Named(const engine::Transform& t, std::string_view name) {
    if (t.Owner().Name() == name) return &t;
    for (const engine::Transform* child : t.Children())
        if (const engine::Transform* found = Find_Named(*child, name)) return found;
    return nullptr;
}

Home_Screen* Home() {
    return Quorv::UI_Control ? Quorv::UI_Control->Home_Screen : nullptr;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* runner_probe() {
    static char text[512];
    const Game_Control* game = Quorv::Game_Control;
    const Player_Control* player = Quorv::Player_Control;
    float x = 0.0f, beam = 0.0f;
    bool runner = false, duel = false;
    if (player && player->Character_Control) {
        x = player->Character_Control->Transform().Local_Position().x;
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
    engine::vec2 play(-1.0f);
    if (home_up)
        if (const engine::Transform* button = Find_Named(home->Transform(), "Play_Button"))
            if (const auto* rect = button->Owner().Get_Component<engine::Rect_Transform>())
                play = rect->Screen_Rect().Center();
    const engine::World* world = engine::World::Current();
    std::snprintf(text, sizeof text,
                  "{\"frame\":%lld,\"scene\":\"%s\",\"playing\":%s,\"level\":%d,\"coins\":%d,\"home\":%s,"
                  "\"play\":[%.1f,%.1f],\"runner\":%s,\"x\":%.4f,\"duel\":%s,\"beam\":%.4f}",
                  world ? world->Time().Frame_Count : -1LL, game ? game->Current_Scene_Name.c_str() : "",
                  game && game->Playing ? "true" : "false", game ? game->Current_Level_Index : -1,
                  game ? game->Coins : -1, home_up ? "true" : "false", static_cast<double>(play.x),
                  static_cast<double>(play.y), runner ? "true" : "false", static_cast<double>(x),
                  duel ? "true" : "false", static_cast<double>(beam));
    return text;
}

// As the shop does while it is open: the automatic press is dropped until released.
extern "C" EMSCRIPTEN_KEEPALIVE void runner_hold_auto_play() {
    if (Home_Screen* home = Home()) home->Hold_Auto_Play();
}
