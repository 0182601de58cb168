#include "game/core/game_control.h"

#include <algorithm>
#include <climits>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/scene_check.h"
#include "engine/core/world.h"
#include "engine/services/preferences.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"
#include "game/input/input_control.h"
#include "game/services/analytics_control.h"
#include "game/services/monetization_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_data.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "game/util/saturating.h"

ENGINE_REGISTER_COMPONENT(Game_Control);

namespace {
// Keys of the preferences store.
constexpr std::string_view Coins_Key = "Coins";
constexpr std::string_view Current_Level_Index_Key = "Current_Level_Index";
constexpr std::string_view Shop_Data_Key = "Shop_Data";
constexpr std::string_view Save_Data_Version_Key = "Save_Data_Version";
// The root object of a level scene that carries its controller.
constexpr std::string_view Level_Root_Name = "Level_Control";
constexpr float Swipe_Hint_Seconds = 3.0f;

}  // namespace

void Game_Control::Reflect(engine::Fields& f) {
    f.Field("Coins", Coins)
        .Field("RedBall", RedBall)
        .Field("BlueBall", BlueBall)
        .Field("Current_Level_Coins", Current_Level_Coins)
        .Field("Current_Level_RedBall", Current_Level_RedBall)
        .Field("Current_Level_BlueBall", Current_Level_BlueBall)
        .Field("Current_Level_Index", Current_Level_Index)
        .Field("Playing", Playing)
        .Field("Levels", Levels)
        .Field("Level_Icons", Level_Icons);
}

void Game_Control::Check_Data(engine::Data_Check& check) const {
    if (Levels.empty()) check.Problem(*this, "Levels", "Levels must hold at least one name");
    for (size_t i = 0; i < Levels.size(); ++i)
        if (Levels[i].empty())
            check.Problem(*this, "Levels", "entry " + std::to_string(i) + " is an empty name");
}

void Game_Control::Awake() {
    World().Add_Scene_Loaded_Listener(engine::Bind<&Game_Control::On_Scene_Loaded>(this));
    Start_Routine(Slow_Update());
}

void Game_Control::Update() {
    if (!Playing) return;
    Update_Listeners.Pass();
}

void Game_Control::Fixed_Update() {
    if (!Playing) return;
    Fixed_Update_Listeners.Pass();
}

engine::Routine Game_Control::Slow_Update() {
    for (;;) {
        if (Playing) Slow_Update_Listeners.Pass();
        co_await engine::Wait_Seconds(Slow_Update_Interval);
    }
}

// --- level loading and lifecycle

int Game_Control::Get_Real_Level_Index(int level) const {
    const int count = static_cast<int>(Levels.size());
    if (count == 0) return 0;
    const int r = level % count;
    return r < 0 ? r + count : r;
}

std::string Game_Control::Get_Current_Level_Scene_Name() const {
    if (Levels.empty()) return {};
    return Levels[static_cast<size_t>(Get_Real_Level_Index(Current_Level_Index))];
}

void Game_Control::Start_Level(engine::Action level_ready_callback, engine::Action level_completed_callback,
                               engine::Action level_failed_callback) {
    Level_Ready_Callback = std::move(level_ready_callback);
    Level_Completed_Callback = std::move(level_completed_callback);
    Level_Failed_Callback = std::move(level_failed_callback);
    if (Current_Level_Scene) Start_Routine(Unload_Scene_Completely());
    Load_Level();
}

engine::Routine Game_Control::Unload_Scene_Completely() {
    co_await engine::Wait_Operation(World().Unload_Scene(Current_Level_Scene));
    World().Release_Unused_Assets();
}

void Game_Control::Clear_Links() {
    Player_Control = nullptr;
    Level_Control = nullptr;
    Quorv::Level_Control = nullptr;
    Quorv::Player_Control = nullptr;
}

void Game_Control::Load_Level() {
    Clear_Links();
    Current_Level_BlueBall = 0;
    RedBall = 0;
    BlueBall = 0;
    Current_Level_Coins = 0;
    Current_Level_RedBall = 0;
    // An empty list is refused when the main scene loads; never index into one.
    if (Levels.empty()) {
        engine::Log::Error("Cannot start a level: Game_Control.Levels is empty");
        return;
    }
    const int real_index = Get_Real_Level_Index(Current_Level_Index);
    // Only the very first level, not a repeat of it after the list wrapped.
    if (Current_Level_Index == 0 && Quorv::UI_Control && Quorv::UI_Control->Tutorial_Elements)
        Quorv::UI_Control->Tutorial_Elements->Show_AutoHide_Swipe_Freely(Swipe_Hint_Seconds);
    Current_Scene_Name = Single_Level() ? Single_Level_Scene : Levels[static_cast<size_t>(real_index)];
    // A scene that fails to load is logged by the World with its file, object and field; no
    // scene-loaded event follows, so the cover stays as for an unlinkable level.
    Level_Load = World().Load_Scene_Additive(Current_Scene_Name);
}

void Game_Control::Restart_Level() {
    if (Current_Scene_Name.empty()) return;
    Playing = false;
    if (Quorv::Input_Control) Quorv::Input_Control->Disable_Input();
    Call_Level_Stop_Listeners();
    // The run cut short pays nothing: its pickups (and a reward already paid) leave the wallet.
    Coins = Saturating_Sub(Coins, Current_Level_Coins);
    Start_Level(Level_Ready_Callback, Level_Completed_Callback, Level_Failed_Callback);
}

bool Game_Control::Level_Stalled() const {
    return Level_Load && Level_Load->Done && !Level_Control;
}

void Game_Control::On_Scene_Loaded(engine::Scene_Handle scene) {
    const engine::World& world = World();
    if (world.Scene_Name(scene) == world.Scene_Name(Game_Object().Scene())) return;
    if (!Set_Links(scene)) {
        engine::Log::Info("Cannot link to level scene!");
        return;
    }
    // Bad level data would reach the run's arithmetic (a stage with no cost, a list too
    // short): stall before anything plays, as for an unlinkable level.
    engine::Data_Check check;
    engine::Check_Scene_Data(world, scene, check);
    if (!check.Ok()) {
        for (const engine::Data_Problem& p : check.Problems()) engine::Log::Error(p.Text());
        engine::Log::Error("Cannot play level scene \"" + std::string(world.Scene_Name(scene)) +
                           "\": " + std::to_string(check.Problems().size()) + " data problem(s)");
        Clear_Links();
        return;
    }
    Refresh_Display();
    Level_Control->Init_Level(engine::Bind<&Game_Control::Level_Completed>(this),
                              engine::Bind<&Game_Control::Level_Failed>(this));
    if (Level_Ready_Callback) Level_Ready_Callback();
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Level_Start();
}

bool Game_Control::Set_Links(engine::Scene_Handle scene) {
    Current_Level_Scene = scene;
    for (engine::Object* root : World().Root_Objects(scene)) {
        if (root->Name() != Level_Root_Name) continue;
        ::Level_Control* level = root->Get_Component<::Level_Control>();
        // A root of that name without the controller cannot be played either.
        if (!level) return false;
        Level_Control = level;
        Player_Control = level->Player_Control;
        Quorv::Level_Control = Level_Control;
        Quorv::Player_Control = Player_Control;
        return true;
    }
    return false;
}

void Game_Control::Play_Single_Level(std::string scene) {
    const auto listed = std::find(Levels.begin(), Levels.end(), scene);
    Current_Level_Index = listed == Levels.end() ? 0 : static_cast<int>(listed - Levels.begin());
    Single_Level_Scene = std::move(scene);
    Single_Level_Over = false;
}

void Game_Control::Finish_Current_Level() {
    if (Current_Level_Index < INT_MAX) {
        ++Current_Level_Index;
    } else {
        // INT_MAX + 1 would overflow: take the smallest positive index at the same place in the
        // cycle, so the next level is the one that follows (and the first-level hint stays off).
        const int count = static_cast<int>(Levels.size());
        const int next = count == 0 ? 0 : (Get_Real_Level_Index(INT_MAX) + 1) % count;
        Current_Level_Index = next == 0 ? count : next;
    }
    Save_Game_Data();
}

void Game_Control::Play_Level() {
    Playing = true;
    if (Quorv::Input_Control) Quorv::Input_Control->Enable_Input();
    Call_Level_Play_Listeners();
}

void Game_Control::Level_Completed() {
    Playing = false;
    if (Quorv::Input_Control) Quorv::Input_Control->Disable_Input();
    Call_Level_Stop_Listeners();
    Call_Level_Complete_Listeners();
    if (Level_Completed_Callback) Level_Completed_Callback();
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Level_Complete();
    if (Quorv::Monetization_Control) Quorv::Monetization_Control->Show_Interstitial();
}

void Game_Control::Level_Failed() {
    Playing = false;
    if (Quorv::Input_Control) Quorv::Input_Control->Disable_Input();
    Call_Level_Stop_Listeners();
    Call_Level_Fail_Listeners();
    if (Level_Failed_Callback) Level_Failed_Callback();
    if (Quorv::Analytics_Control) Quorv::Analytics_Control->Send_Level_Fail();
    if (Quorv::Monetization_Control) Quorv::Monetization_Control->Show_Interstitial();
}

// --- save data

void Game_Control::Load_Game_State() {
    Load_Game_Data();
    Refresh_Display();
}

bool Game_Control::Is_Save_Data_Valid() {
    engine::Preferences& store = engine::Preferences::Of(World());
    const int version = store.Get_Int(Save_Data_Version_Key, 0);
    if (version == Save_Data_Version) return true;
    engine::Log::Info("Game data invalid!");
    // A store of another format (a newer build's, most likely) is the player's progress all the
    // same: the first save would write over it, so it is copied aside first.
    const bool has_progress = store.Has_Key(Coins_Key) || store.Has_Key(Current_Level_Index_Key) ||
                              store.Has_Key(Shop_Data_Key) || store.Has_Key(Save_Data_Version_Key);
    if (has_progress) {
        const bool readable = store.Get_Int(Save_Data_Version_Key, 1) == version;  // an int, or missing
        store.Keep_Copy_Before_Next_Write(!store.Has_Key(Save_Data_Version_Key) ? "version-none"
                                          : readable ? "version-" + std::to_string(version)
                                                     : "version-unreadable");
    }
    return false;
}

void Game_Control::Load_Game_Data() {
    if (!Is_Save_Data_Valid()) return;
    const engine::Preferences& store = engine::Preferences::Of(World());
    Coins = store.Get_Int(Coins_Key, 0);
    // A level index set in the scene wins over the stored one, and keeps the scene's shop.
    if (Current_Level_Index == 0) {
        // The game never writes a negative index; one would select no level at all.
        const int stored_index = store.Get_Int(Current_Level_Index_Key, 0);
        if (stored_index > 0) Current_Level_Index = stored_index;
        if (Quorv::Shop_Control) Load_Shop(store);
    }
    engine::Log::Info("Game Data Loaded!");
}

void Game_Control::Load_Shop(const engine::Preferences& store) {
    const std::string stored = store.Get_String(Shop_Data_Key, "");
    Quorv::Shop_Control->Set_Save_Data(stored);
    Shop_States_Over_Unread_Save.reset();
    if (!store.Has_Key(Shop_Data_Key) || Shop_Data::From_Json(stored)) return;
    Shop_States_Over_Unread_Save = Quorv::Shop_Control->Get_Save_Data();
    const std::string where =
        store.File_Path().empty() ? "the store" : "\"" + store.File_Path().string() + "\"";
    engine::Log::Warning("Game data: the shop items under \"" + std::string(Shop_Data_Key) + "\" in " +
                         where +
                         " could not be read; the shop starts as the scene has it, and the stored text stays "
                         "until an item changes");
}

void Game_Control::Save_Game_Data() {
    engine::Preferences& store = engine::Preferences::Of(World());
    store.Set_Int(Coins_Key, Coins);
    store.Set_Int(Current_Level_Index_Key, Current_Level_Index);
    // Without a shop the stored item states are kept rather than wiped, and so is a stored
    // string the load could not read, until the player changes an item.
    if (Quorv::Shop_Control) {
        const std::string states = Quorv::Shop_Control->Get_Save_Data();
        if (states != Shop_States_Over_Unread_Save) {
            store.Set_String(Shop_Data_Key, states);
            Shop_States_Over_Unread_Save.reset();
        }
    }
    store.Set_Int(Save_Data_Version_Key, Save_Data_Version);
    // On disk before it is reported: the store's own write at the frame's end came after the
    // message, and a kill in between lost the level just finished. A failed write logs itself
    // and is made again later.
    store.Save();
    engine::Log::Info("Game Data Saved!");
}

// --- wallet

void Game_Control::Earn_Coins(int amount) {
    Coins = Saturating_Add(Coins, amount);
    Current_Level_Coins = Saturating_Add(Current_Level_Coins, amount);
    Refresh_Display();
}

void Game_Control::Earn_BlueBall(int amount) {
    BlueBall = Saturating_Add(BlueBall, amount);
    Current_Level_BlueBall = Saturating_Add(Current_Level_BlueBall, amount);
    Refresh_Display();
}

void Game_Control::Earn_RedBall(int amount) {
    RedBall = Saturating_Add(RedBall, amount);
    Current_Level_RedBall = Saturating_Add(Current_Level_RedBall, 1);
    Refresh_Display();
}

void Game_Control::Lose_BlueBall(int amount) {
    Current_Level_BlueBall = std::max(Saturating_Sub(Current_Level_BlueBall, amount), 0);
    Refresh_Display();
}

void Game_Control::Reset_Current_RedBall_After_Evolve() {
    Current_Level_RedBall = 0;
}

bool Game_Control::Spend_Coins(int amount) {
    if (Coins < amount) {
        Show_Not_Enough_Coins_Message();
        return false;
    }
    Coins = Saturating_Sub(Coins, amount);
    Refresh_Display();
    return true;
}

bool Game_Control::Spend_Coins(int amount, const engine::Action& callback_after_ad_watch) {
    if (Coins < amount) {
        Show_Not_Enough_Coins_Offer(amount, callback_after_ad_watch);
        return false;
    }
    Coins = Saturating_Sub(Coins, amount);
    Refresh_Display();
    return true;
}

// --- UI hooks

void Game_Control::Refresh_Display() {
    if (Quorv::UI_Control) Quorv::UI_Control->Update_All();
}

void Game_Control::Show_Not_Enough_Coins_Message() {
    if (Quorv::UI_Control && Quorv::UI_Control->Message_Popup_Control)
        Quorv::UI_Control->Message_Popup_Control->Show_Mesage("NOT ENOUGH COINS!");
}

void Game_Control::Show_Not_Enough_Coins_Offer(int amount, const engine::Action& callback_after_ad_watch) {
    if (Quorv::UI_Control && Quorv::UI_Control->Not_Enough_Coins_Popup_Control)
        Quorv::UI_Control->Not_Enough_Coins_Popup_Control->Show_Offer(amount, callback_after_ad_watch);
}
