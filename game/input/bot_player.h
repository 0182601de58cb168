#pragma once
// The game's QA finger: plays levels through the same path as a player's finger, by
// putting pointer events in the engine's queue for the touch surface. It only looks at the
// scene to decide: it steers towards collectables ahead and away from traps, taps in the
// final fight, records one row per level's end and, after a short pause, presses the result
// screen's next button, so the flow goes on to the next level (or home and the same level).
// On the reveal of an unlocked item it claims a free one and skips the others (never buying
// or watching a video). A completed level's row waits for that step, to name the item. A duel
// still undecided after Duel_Stall_Seconds of game time ends its level's row as stalled.
// Below full Skill it plays as a weaker player would: it does not notice some of the items and
// traps (drawn once per item per level from its own generator), looks less far ahead, and its
// thumb reacts late, moves slower and aims a little beside its target. The duel's taps do not depend on it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class Collectable;
class Game_Control;
class ITrap;
class Level_Control;
class Player_Control;

struct Bot_Row {
    int Level_Index = 0;
    std::string Scene;
    long long Frames = 0;       // frames played in the level
    int Blue_Balls = 0;         // carried at the end
    int Blue_Balls_Gained = 0;  // picked up, before any loss
    int Red_Balls = 0;
    int Evolution_Stage = 0;
    int Coins = 0;
    int Traps_Hit = 0;
    std::string Result;         // "completed" or "failed"
    std::string Duel;           // "won", "lost" or "stalled" (undecided too long; result "failed")
    int Multiplier = 0;         // the enemy's last new zone; 0 when lost
    int Coins_Paid = 0;         // Multiplier × the level's coins, paid on top; 0 when lost
    std::string Unlocked_Item;  // the item revealed after the level; empty when none
    double Duel_Seconds = 0.0;  // game time spent in the final fight

    std::string Text() const;
    // One JSON object, no line break.
    std::string Json() const;
};

class Bot_Player : public engine::Component {
  public:
    // Game time a duel may take: one balanced to the tap rate never ends.
    static constexpr double Duel_Stall_Seconds = 120.0;

    float Taps_Per_Second = 3.0f;
    // 0 (weak) to 1 (the full bot, which draws nothing).
    float Skill = 1.0f;
    // Seeds the bot's own draws; the game's random stream is never touched.
    std::uint64_t Seed = 0;
    // Watches and keeps its rows but never touches: in a replay the touches it made come from
    // the recording.
    bool Hands_Off = false;

    const std::vector<Bot_Row>& Rows() const { return Rows_; }
    int Levels_Ended() const { return static_cast<int>(Rows_.size()); }
    // The last row is a stalled duel's; the bot touches nothing after it.
    bool Duel_Stalled() const { return Duel_Stalled_; }

    void Reflect(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void On_Destroy() override;

  private:
    void On_Level_Completed();
    void On_Level_Failed();
    enum class Ending { Won, Lost, Stalled };
    void End_Level(Ending ending);
    // Counts the final fight's game time and gives up on it past Duel_Stall_Seconds.
    void Watch_Duel(const Level_Control& level);
    // A completed level's row, once its unlock step is over (the level index has moved on).
    void Finish_Pending_Row(const Game_Control& game);
    void Write_Row(Bot_Row row);
    void Steer(Player_Control& player, Level_Control& level);
    void Gather(const Player_Control& player, Level_Control& level);
    float Choose_Lateral(const Player_Control& player, float current, float bound);
    // Where a weaker thumb heads: the target chosen a reaction time ago, strayed; at full skill
    // the target itself.
    float Late_Target(float target, float current);
    // Whether a weaker player notices a thing, with probability `chance` at skill 0.
    bool Notices(float chance_at_zero);
    void Tap();
    void Press();
    void Release();
    // The button to press on the screen on show between levels: a result screen's next, the
    // reveal's claim or, once it has come, its skip; while paused, resume. None while there is
    // nothing to press.
    const engine::Component* Next_Button() const;
    void Press_Next(const engine::Component& button);

    std::vector<Bot_Row> Rows_;
    std::optional<Bot_Row> Pending_Row;  // a completed level's, until its unlock step is over
    engine::Scene_Handle Level_Scene;    // the level the frames and the row belong to
    bool Row_Done = false;
    bool Duel_Stalled_ = false;
    long long Frames = 0;
    double Duel_Seconds = 0.0;  // game time the level has spent in its final fight
    bool Finger_Down = false;
    bool Drag_Begun = false;
    engine::vec2 Finger{0.0f};
    double Next_Tap = 0.0;
    double Result_Shown_At = -1.0;  // unscaled time the result screen was first seen; -1 none
    // The level's items and traps, gathered once per level and sorted by their distance along
    // the track, so that a frame looks only at the stretch ahead of the runner.
    struct Track_Item {
        engine::Ref<Collectable> Item;
        float Distance = 0.0f;
        float Value = 1.0f;
        int Order = 0;  // in the scene, so that scores add up as they did over the whole scene
        bool Noticed = true;
    };
    struct Track_Trap {
        engine::Ref<engine::Component> Owner;
        const ITrap* Trap = nullptr;  // Owner's, read only while Owner is alive
        float Distance = 0.0f;
        int Order = 0;
        bool Noticed = true;
    };
    // What one frame saw ahead, in the runner's frame.
    struct Seen {
        float X = 0.0f;
        float Score = 0.0f;  // added to every lane within reach
        int Order = 0;
    };
    // A trap volume seen ahead: its sideways span (a point but for a barrier) and the distance
    // kept from it.
    struct Seen_Trap {
        float Left = 0.0f;
        float Right = 0.0f;
        float Reach = 0.0f;
        float Score = 0.0f;
        int Order = 0;
    };
    engine::Ref<Level_Control> Gathered_Level;
    std::vector<Track_Item> Track_Items;
    std::vector<Track_Trap> Track_Traps;
    size_t Item_Cursor = 0;
    size_t Trap_Cursor = 0;
    float Trap_Spread = 0.0f;  // the farthest a trap's volume reaches from its pivot, in track units
    float Track_Units_Per_World_Unit = 1.0f;  // the track object's scale undone
    // Reserved at gathering for every item and every volume, so frames do not allocate.
    std::vector<Seen> Seen_Items;
    std::vector<Seen_Trap> Seen_Traps;
    std::uint64_t Draws = 0;  // the bot's generator's state, seeded per level
    // The targets of the last frames, for a late thumb.
    std::array<float, 64> Recent_Targets{};
    size_t Recent_Next = 0;
    size_t Recent_Count = 0;
    float Wander = 0.0f;       // the stray aim's offset, sideways
    double Wander_Left = 0.0;  // game seconds until the next
};
