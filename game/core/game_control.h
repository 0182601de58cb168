#pragma once
// The game state: keeps the player's progress and the wallet, saves and loads them,
// drives per-frame gameplay only while a level is played, and announces level events to
// the level objects that registered for them (with the level work it also loads levels).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/listener_list.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Preferences;
}
class Level_Control;
class Player_Control;

class Game_Control : public engine::Component {
    // The save format this build writes and accepts; not a scene field.
    int Save_Data_Version = 1;

  public:
    using Listener = engine::Action;

    // Progress (saved: Coins, Current_Level_Index) and the current level's counters.
    int Coins = 0;
    int RedBall = 0;
    int BlueBall = 0;
    int Current_Level_Coins = 0;
    int Current_Level_RedBall = 0;
    int Current_Level_BlueBall = 0;
    // The level scene last linked (or found unplayable): the instance to unload next time.
    engine::Scene_Handle Current_Level_Scene;
    std::string Current_Scene_Name;
    int Current_Level_Index = 0;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Control* Level_Control = nullptr;
    bool Playing = false;
    std::vector<std::string> Levels;
    std::vector<engine::Resource_Path> Level_Icons;
    engine::Action Level_Ready_Callback;
    engine::Action Level_Completed_Callback;
    engine::Action Level_Failed_Callback;

    void Add_Update_Listener(const Listener& l) { Update_Listeners.Add_Unique(l); }
    void Remove_Update_Listener(const Listener& l) { Update_Listeners.Remove(l); }
    void Add_Fixed_Update_Listener(const Listener& l) { Fixed_Update_Listeners.Add_Unique(l); }
    void Remove_Fixed_Update_Listener(const Listener& l) { Fixed_Update_Listeners.Remove(l); }
    void Add_Slow_Update_Listener(const Listener& l) { Slow_Update_Listeners.Add_Unique(l); }
    void Remove_Slow_Update_Listener(const Listener& l) { Slow_Update_Listeners.Remove(l); }
    void Add_Level_Play_Listener(const Listener& l) { Level_Play_Listeners.Add_Unique(l); }
    void Remove_Level_Play_Listener(const Listener& l) { Level_Play_Listeners.Remove(l); }
    void Add_Level_Stop_Listener(const Listener& l) { Level_Stop_Listeners.Add_Unique(l); }
    void Remove_Level_Stop_Listener(const Listener& l) { Level_Stop_Listeners.Remove(l); }
    void Add_Level_Complete_Listener(const Listener& l) { Level_Complete_Listeners.Add_Unique(l); }
    void Remove_Level_Complete_Listener(const Listener& l) { Level_Complete_Listeners.Remove(l); }
    void Add_Level_Fail_Listener(const Listener& l) { Level_Fail_Listeners.Add_Unique(l); }
    void Remove_Level_Fail_Listener(const Listener& l) { Level_Fail_Listeners.Remove(l); }

    // Loads the saved progress once at start, then refreshes the display.
    void Load_Game_State();
    // Writes coins, level index, shop states and the format version to the store, and the
    // store to disk, before "Game Data Saved!" is logged. A stored shop string that could not
    // be read at load stays as it is until an item changes: it is the only copy of what the
    // player had.
    void Save_Game_Data();

    // The wallet: the only way gameplay, popups and the shop change coins and balls. The
    // counters stop at the ends of the int range instead of overflowing.
    void Earn_Coins(int amount);
    void Earn_BlueBall(int amount);
    // One red ball per pickup, whatever the amount.
    void Earn_RedBall(int amount);
    // The carried blue balls never drop below 0.
    void Lose_BlueBall(int amount);
    void Reset_Current_RedBall_After_Evolve();
    // With too few coins: the "NOT ENOUGH COINS!" message, false, nothing changes.
    bool Spend_Coins(int amount);
    // With too few coins: the offer to watch a video for amount coins, which calls
    // callback_after_ad_watch after the reward; false, nothing changes.
    bool Spend_Coins(int amount, const engine::Action& callback_after_ad_watch);

    // Unloads the previous level scene (if any) and loads the one for Current_Level_Index;
    // level_ready_callback runs once it has loaded and linked. A scene that cannot load,
    // link or pass its data checks logs why and stalls: no callback runs.
    void Start_Level(engine::Action level_ready_callback, engine::Action level_completed_callback,
                     engine::Action level_failed_callback);
    std::string Get_Current_Level_Scene_Name() const;
    // A designer's run (`runner --level`): the next level started is `scene`, with its own index
    // when it is one of Levels (else 0), and the flow goes straight to it and stops after it.
    void Play_Single_Level(std::string scene);
    bool Single_Level() const { return !Single_Level_Scene.empty(); }
    // The single level's result screen was left: nothing follows, and the run may end.
    void End_Single_Level() { Single_Level_Over = true; }
    bool Single_Level_Ended() const { return Single_Level_Over; }
    // Advances the level index and saves. At the top of the int range the index wraps to the
    // smallest positive index that plays the same next level, so the cycle goes on.
    void Finish_Current_Level();

    // The level started last, again from its start and read anew from its files, in place:
    // play stops (input off, stop listeners), the coins the cut run earned leave the wallet, the
    // old instance goes and the scene loads with the last Start_Level's callbacks, as a level
    // start does. For the live reload.
    void Restart_Level();
    // A level was asked for and its load is over, but nothing could be linked and played (the
    // scene did not load, had no "Level_Control" or broke a data rule): its cover stays up.
    bool Level_Stalled() const;

    // Play begins: input on, then the level play listeners.
    void Play_Level();
    // Play ends: input off, then the stop listeners and the complete (or fail) listeners.
    void Level_Completed();
    void Level_Failed();

    void Reflect(engine::Fields& f) override;
    void Check_Data(engine::Data_Check& check) const override;
    void Awake() override;
    void Update() override;
    void Fixed_Update() override;

  private:
    void Load_Level();
    void Clear_Links();
    void On_Scene_Loaded(engine::Scene_Handle scene);
    bool Set_Links(engine::Scene_Handle scene);
    // Always within [0, Levels.size()), for any index; 0 when there are no levels.
    int Get_Real_Level_Index(int level) const;
    engine::Routine Unload_Scene_Completely();
    void Load_Game_Data();
    void Load_Shop(const engine::Preferences& store);
    bool Is_Save_Data_Valid();

    // Hooks to the UI, filled in once the HUD and the popups exist; until then they do nothing.
    void Refresh_Display();
    void Show_Not_Enough_Coins_Message();
    void Show_Not_Enough_Coins_Offer(int amount, const engine::Action& callback_after_ad_watch);

    void Call_Level_Play_Listeners() { Level_Play_Listeners.Pass(); }
    void Call_Level_Stop_Listeners() { Level_Stop_Listeners.Pass(); }
    void Call_Level_Complete_Listeners() { Level_Complete_Listeners.Pass(); }
    void Call_Level_Fail_Listeners() { Level_Fail_Listeners.Pass(); }
    engine::Routine Slow_Update();

    engine::Listener_List<> Update_Listeners;
    engine::Listener_List<> Fixed_Update_Listeners;
    engine::Listener_List<> Slow_Update_Listeners;
    float Slow_Update_Interval = 0.1f;
    engine::Listener_List<> Level_Play_Listeners;
    engine::Listener_List<> Level_Stop_Listeners;
    engine::Listener_List<> Level_Complete_Listeners;
    engine::Listener_List<> Level_Fail_Listeners;
    std::string Single_Level_Scene;
    bool Single_Level_Over = false;
    // The shop's states right after a load that could not read the stored shop string.
    std::optional<std::string> Shop_States_Over_Unread_Save;
    engine::Operation Level_Load;  // the last level scene asked for
};
