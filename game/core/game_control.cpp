#include "game/core/game_control.h"

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/services/preferences.h"
#include "game/core/quorv.h"
#include "game/input/input_control.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_data.h"
#include "game/ui/message_popup.h"
#include "game/ui/not_enough_coins_popup.h"
#include "game/ui/ui_control.h"

ENGINE_REGISTER_COMPONENT(Game_Control);

namespace {
// Keys of the preferences store.
constexpr std::string_view Coins_Key = "Coins";
constexpr std::string_view Current_Level_Index_Key = "Current_Level_Index";
constexpr std::string_view Shop_Data_Key = "Shop_Data";
constexpr std::string_view Save_Data_Version_Key = "Save_Data_Version";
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

void Game_Control::Awake() {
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
}

void Game_Control::Level_Failed() {
    Playing = false;
    if (Quorv::Input_Control) Quorv::Input_Control->Disable_Input();
    Call_Level_Stop_Listeners();
    Call_Level_Fail_Listeners();
}

// --- save data

void Game_Control::Load_Game_State() {
    Load_Game_Data();
    Refresh_Display();
}

bool Game_Control::Is_Save_Data_Valid() {
    if (engine::Preferences::Of(World()).Get_Int(Save_Data_Version_Key, 0) == Save_Data_Version) return true;
    engine::Log::Info("Game data invalid!");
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
    engine::Log::Info("Game Data Saved!");
}

// --- wallet

void Game_Control::Earn_Coins(int amount) {
    Coins += amount;
    Current_Level_Coins += amount;
    Refresh_Display();
}

void Game_Control::Earn_BlueBall(int amount) {
    BlueBall += amount;
    Current_Level_BlueBall += amount;
    Refresh_Display();
}

void Game_Control::Earn_RedBall(int amount) {
    RedBall += amount;
    Current_Level_RedBall += 1;
    Refresh_Display();
}

void Game_Control::Lose_BlueBall(int amount) {
    Current_Level_BlueBall = Current_Level_BlueBall - amount < 0 ? 0 : Current_Level_BlueBall - amount;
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
    Coins -= amount;
    Refresh_Display();
    return true;
}

bool Game_Control::Spend_Coins(int amount, const engine::Action& callback_after_ad_watch) {
    if (Coins < amount) {
        Show_Not_Enough_Coins_Offer(amount, callback_after_ad_watch);
        return false;
    }
    Coins -= amount;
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
