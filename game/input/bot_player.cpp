#include "game/input/bot_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "engine/core/component_registry.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/flow/pause_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/collectable.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/trap.h"
#include "game/shop/achievement_show_screen.h"
#include "game/shop/shop_item.h"
#include "game/ui/delay_show_element.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/ui_control.h"
#include "game/util/saturating.h"

ENGINE_REGISTER_COMPONENT(Bot_Player);

namespace {
// The runner's steering: each drag moves the character this much per reference pixel (the
// runner's Drag_Scale turns screen pixels into those), plus the same share of its previous
// step, within this many track widths of the centre.
constexpr float Drag_Units_Per_Pixel = 0.03f;
constexpr float Steering_Widths = 3.0f;
// The finger's look and reach.
constexpr float Look_Ahead = 14.0f;     // track units in front of the runner
constexpr float Pick_Reach = 0.9f;      // sideways distance at which an item is taken
constexpr float Trap_Reach = 1.3f;      // sideways distance kept from a trap
constexpr float Barrier_Reach = 0.7f;   // from a barrier's edge: the touch zone's 0.6 and a little
constexpr float Max_Step = 0.35f;       // sideways units per frame, as a quick thumb
constexpr float Drag_Start_Px = 12.0f;  // past the UI's drag threshold, straight down
constexpr int Lanes = 17;
// How far, along the track, the stretch looked at reaches past the look itself: the runner's
// frame is straight while the track bends, and items roll a little after they are gathered.
constexpr float Window_Slack = 3.0f;
constexpr float Track_Sample_Step = 1.0f;  // track units between the points items are matched to
constexpr double Result_Pause = 0.5;       // seconds of real time on a result screen before next
// What the weakest bot (skill 0) keeps of the full one; each grows linearly to 1 at full skill.
constexpr float Item_Notice_At_Zero = 0.3f;  // chance an item is seen at all
constexpr float Trap_Notice_At_Zero = 0.2f;
constexpr float Look_At_Zero = 0.45f;        // share of Look_Ahead
constexpr float Thumb_Speed_At_Zero = 0.6f;  // share of Max_Step
constexpr double Reaction_At_Zero = 0.4;     // seconds the thumb lags its eyes
constexpr float Wander_At_Zero = 2.0f;       // sideways units the aim strays, at most
constexpr double Wander_Seconds = 0.5;       // how long a stray aim holds

// splitmix64: small, fast and the same on every machine.
std::uint64_t Next_Draw(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float Lerp_To_One(float at_zero, float skill) {
    return at_zero + (1.0f - at_zero) * skill;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// Two decimals: a row is read by people and charts, and the frame time makes the rest noise.
std::string Seconds_Text(double seconds) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.2f", seconds);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("0");
}

float Weight(float ahead) {
    return 1.0f / (1.0f + std::max(ahead, 0.0f));
}

// The distance along the track of the point nearest to a place, from points sampled every
// `step` along it (in the track object's space, as the place is).
float Track_Distance(std::span<const engine::vec3> points, float step, engine::vec3 place) {
    if (points.size() < 2) return 0.0f;
    size_t nearest = 0;
    float nearest_gap = 1e30f;
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::vec3 d = points[i] - place;
        const float gap = glm::dot(d, d);
        if (gap < nearest_gap) nearest_gap = gap, nearest = i;
    }
    // Between samples, onto the chords either side of the nearest one.
    float best = static_cast<float>(nearest) * step;
    float best_gap = nearest_gap;
    for (size_t a : {nearest - 1, nearest}) {
        if (a >= points.size() - 1) continue;  // also the one before the first
        const engine::vec3 chord = points[a + 1] - points[a];
        const float chord2 = glm::dot(chord, chord);
        if (!(chord2 > 0.0f)) continue;
        const float t = std::clamp(glm::dot(place - points[a], chord) / chord2, 0.0f, 1.0f);
        const engine::vec3 d = points[a] + t * chord - place;
        if (const float gap = glm::dot(d, d); gap < best_gap)
            best_gap = gap, best = (static_cast<float>(a) + t) * step;
    }
    return best;
}

// A barrier's volume, seen from the runner: its sideways span and how far ahead its centre is.
struct Barrier_Span {
    float Left = 0.0f;
    float Right = 0.0f;
    float Ahead = 0.0f;
};

Barrier_Span Span_Of(const engine::Collider& col, const engine::Transform& runner) {
    const engine::Transform& t = col.Transform();
    const engine::vec3 centre = runner.Inverse_Transform_Point(t.Transform_Point(col.Center));
    Barrier_Span span{centre.x, centre.x, centre.z};
    const auto* box = dynamic_cast<const engine::Box_Collider*>(&col);
    if (!box) return span;
    const engine::vec3 half = 0.5f * box->Size;
    for (int k = 0; k < 8; ++k) {
        const engine::vec3 corner =
            col.Center +
            engine::vec3((k & 1) ? half.x : -half.x, (k & 2) ? half.y : -half.y, (k & 4) ? half.z : -half.z);
        const float x = runner.Inverse_Transform_Point(t.Transform_Point(corner)).x;
        span.Left = std::min(span.Left, x);
        span.Right = std::max(span.Right, x);
    }
    return span;
}

// By order in the scene, keeping ties as they came; the lists are a handful long and sorting
// in place allocates nothing.
template <class Seen>
void Sort_By_Order(std::vector<Seen>& seen) {
    for (size_t i = 1; i < seen.size(); ++i)
        for (size_t j = i; j > 0 && seen[j].Order < seen[j - 1].Order; --j) std::swap(seen[j], seen[j - 1]);
}

}  // namespace

std::string Bot_Row::Text() const {
    return "bot: level " + std::to_string(Level_Index) + " | " + Scene + " | frames " +
           std::to_string(Frames) + " | blue balls " + std::to_string(Blue_Balls) + " | red balls " +
           std::to_string(Red_Balls) + " | stage " + std::to_string(Evolution_Stage) + " | coins " +
           std::to_string(Coins) + " | traps hit " + std::to_string(Traps_Hit) + " | " + Result + " | duel " +
           Duel + " | multiplier " + std::to_string(Multiplier) + " | coins paid " +
           std::to_string(Coins_Paid) + " | unlocked item" +
           (Unlocked_Item.empty() ? "" : " " + Unlocked_Item) + " | duel seconds " +
           Seconds_Text(Duel_Seconds);
}

std::string Bot_Row::Json() const {
    return "{\"level\": " + std::to_string(Level_Index) + ", \"scene\": " + Quoted(Scene) +
           ", \"frames\": " + std::to_string(Frames) + ", \"blue_balls\": " + std::to_string(Blue_Balls) +
           ", \"blue_balls_gained\": " + std::to_string(Blue_Balls_Gained) +
           ", \"red_balls\": " + std::to_string(Red_Balls) +
           ", \"evolution_stage\": " + std::to_string(Evolution_Stage) +
           ", \"coins\": " + std::to_string(Coins) + ", \"traps_hit\": " + std::to_string(Traps_Hit) +
           ", \"result\": " + Quoted(Result) + ", \"duel\": " + Quoted(Duel) +
           ", \"multiplier\": " + std::to_string(Multiplier) +
           ", \"coins_paid\": " + std::to_string(Coins_Paid) +
           ", \"unlocked_item\": " + Quoted(Unlocked_Item) +
           ", \"duel_seconds\": " + Seconds_Text(Duel_Seconds) + "}";
}

void Bot_Player::Reflect(engine::Fields& f) {
    f.Field("Taps_Per_Second", Taps_Per_Second).Field("Skill", Skill);
}

bool Bot_Player::Notices(float chance_at_zero) {
    if (Skill >= 1.0f) return true;
    const float chance = Lerp_To_One(chance_at_zero, std::max(Skill, 0.0f));
    // 24 bits: exact in a float.
    return static_cast<float>(Next_Draw(Draws) >> 40) * (1.0f / 16777216.0f) < chance;
}

float Bot_Player::Late_Target(float target, float current) {
    if (Skill >= 1.0f) return target;
    // An unsure thumb aims beside what it looks at, a new stray every so often.
    Wander_Left -= World().Time().Delta_Time;
    if (Wander_Left <= 0.0) {
        Wander_Left = Wander_Seconds;
        const float unit = static_cast<float>(Next_Draw(Draws) >> 40) * (2.0f / 16777216.0f) - 1.0f;
        Wander = unit * Wander_At_Zero * (1.0f - std::max(Skill, 0.0f));
    }
    target += Wander;
    Recent_Targets[Recent_Next] = target;
    Recent_Next = (Recent_Next + 1) % Recent_Targets.size();
    Recent_Count = std::min(Recent_Count + 1, Recent_Targets.size());
    const double dt = std::max(static_cast<double>(World().Time().Delta_Time), 1e-4);
    const double lag = Reaction_At_Zero * (1.0 - std::max(Skill, 0.0f));
    const size_t frames = std::min(static_cast<size_t>(std::lround(lag / dt)), Recent_Targets.size() - 1);
    // Until the first target has come through, the thumb holds still.
    if (frames >= Recent_Count) return current;
    return Recent_Targets[(Recent_Next + Recent_Targets.size() - 1 - frames) % Recent_Targets.size()];
}

void Bot_Player::Start() {
    if (Game_Control* game = Quorv::Game_Control) {
        game->Add_Level_Complete_Listener(engine::Bind<&Bot_Player::On_Level_Completed>(this));
        game->Add_Level_Fail_Listener(engine::Bind<&Bot_Player::On_Level_Failed>(this));
    }
}

void Bot_Player::On_Destroy() {
    if (Game_Control* game = Quorv::Game_Control) {
        game->Remove_Level_Complete_Listener(engine::Bind<&Bot_Player::On_Level_Completed>(this));
        game->Remove_Level_Fail_Listener(engine::Bind<&Bot_Player::On_Level_Failed>(this));
    }
}

void Bot_Player::On_Level_Completed() {
    End_Level(Ending::Won);
}

void Bot_Player::On_Level_Failed() {
    End_Level(Ending::Lost);
}

void Bot_Player::End_Level(Ending ending) {
    const bool won = ending == Ending::Won;
    if (Row_Done) return;
    const Game_Control* game = Quorv::Game_Control;
    if (!game) return;
    Row_Done = true;
    Bot_Row row;
    row.Level_Index = game->Current_Level_Index;
    row.Scene = game->Current_Scene_Name;
    row.Frames = Frames;
    row.Blue_Balls = game->Current_Level_BlueBall;
    row.Blue_Balls_Gained = game->BlueBall;
    row.Red_Balls = game->RedBall;
    row.Coins = game->Current_Level_Coins;
    if (const Player_Control* player = Quorv::Player_Control) {
        if (player->Evolve_Progress) row.Evolution_Stage = player->Evolve_Progress->evolve_Level;
        if (player->Character_Control) row.Traps_Hit = player->Character_Control->Obstacle_Hit_Count;
    }
    row.Duel_Seconds = Duel_Seconds;
    row.Result = won ? "completed" : "failed";
    row.Duel = won ? "won" : ending == Ending::Lost ? "lost" : "stalled";
    Duel_Stalled_ = ending == Ending::Stalled;
    // Heard before the player pays out, so the level's coins are still the collected ones.
    const Level_Control* level = Quorv::Level_Control;
    if (won && level && level->Level_Elements) {
        row.Multiplier = level->Level_Elements->Final_Enemy->Get_Triggered_Multipler_Number();
        row.Coins_Paid = Saturating_Mul(row.Multiplier, row.Coins);
    }
    // A won level goes on to its unlock step; the row waits to name what it revealed.
    if (won)
        Pending_Row = std::move(row);
    else
        Write_Row(std::move(row));
}

void Bot_Player::Watch_Duel(const Level_Control& level) {
    if (Row_Done || level.Current_Section != e_Level_Section::Final_Fight_Section) return;
    Duel_Seconds += World().Time().Delta_Time;
    if (Duel_Seconds >= Duel_Stall_Seconds) End_Level(Ending::Stalled);
}

void Bot_Player::Finish_Pending_Row(const Game_Control& game) {
    if (!Pending_Row) return;
    const UI_Control* ui = Quorv::UI_Control;
    if (const Achievement_Show_Screen* reveal = ui ? ui->Achievement_Show_Screen : nullptr;
        reveal && reveal->Game_Object().Active_In_Hierarchy() && reveal->Unlocked_Item)
        Pending_Row->Unlocked_Item = reveal->Unlocked_Item->Item_Name();
    // The unlock step ends by counting the level as finished; a flow without one (a small
    // scene) has gone on once another level is loading.
    if (game.Current_Level_Index == Pending_Row->Level_Index && game.Current_Level_Scene == Level_Scene)
        return;
    Write_Row(std::move(*Pending_Row));
    Pending_Row.reset();
}

void Bot_Player::Write_Row(Bot_Row row) {
    engine::Log::Info(row.Text());
    Rows_.push_back(std::move(row));
}

void Bot_Player::Update() {
    const Game_Control* game = Quorv::Game_Control;
    if (!game) return;
    Finish_Pending_Row(*game);
    if (game->Current_Level_Scene != Level_Scene) {
        // A new level: its own frames and row.
        Level_Scene = game->Current_Level_Scene;
        Row_Done = false;
        Frames = 0;
        Duel_Seconds = 0.0;
    }
    // Given up: the run is over, and nothing the bot could press would end the duel.
    if (Duel_Stalled_) {
        if (Finger_Down && !Hands_Off) Release();
        return;
    }
    if (game->Playing && !World().Time().Paused && Quorv::Level_Control) Watch_Duel(*Quorv::Level_Control);
    if (Duel_Stalled_) return;
    if (Hands_Off) {
        if (game->Playing) ++Frames;
        return;
    }
    // Paused (only the app going to the background does that: the bot never presses pause), the
    // bot lets go and, after the same short look, presses resume as a player coming back would.
    if (!game->Playing || World().Time().Paused) {
        if (Finger_Down) Release();
        const engine::Component* next = Next_Button();
        if (!next) {
            Result_Shown_At = -1.0;
            return;
        }
        // A short look at the result, as a player would take, then the next button.
        const double now = World().Time().Unscaled_Time;
        if (Result_Shown_At < 0.0) Result_Shown_At = now;
        if (now - Result_Shown_At >= Result_Pause) {
            Press_Next(*next);
            Result_Shown_At = -1.0;
        }
        return;
    }
    ++Frames;
    Player_Control* player = Quorv::Player_Control;
    Level_Control* level = Quorv::Level_Control;
    if (!player || !level) return;
    if (level->Current_Section == e_Level_Section::Run_Section) {
        Steer(*player, *level);
        return;
    }
    if (level->Current_Section == e_Level_Section::Final_Fight_Section) Tap();
}

const engine::Component* Bot_Player::Next_Button() const {
    const UI_Control* ui = Quorv::UI_Control;
    if (!ui) return nullptr;
    if (World().Time().Paused) {
        const Pause_Control* pause = ui->Game_Screen ? ui->Game_Screen->Pause_Control : nullptr;
        if (!pause || !pause->Is_Paused() || !pause->Paused_Overlay->Active_In_Hierarchy()) return nullptr;
        return pause->Paused_Overlay->Get_Component_In_Children<engine::UI_Button>();
    }
    const engine::Component* screens[] = {ui->Level_Completed_Screen, ui->Level_Failed_Screen};
    for (const engine::Component* screen : screens) {
        if (!screen || !screen->Game_Object().Active_In_Hierarchy()) continue;
        if (const auto* button = screen->Game_Object().Get_Component_In_Children<engine::UI_Button>())
            return button;
    }
    const Achievement_Show_Screen* reveal = ui->Achievement_Show_Screen;
    if (!reveal || !reveal->Game_Object().Active_In_Hierarchy()) return nullptr;
    const auto shown = [](const engine::Object* group) { return group && group->Active_In_Hierarchy(); };
    if (shown(reveal->Free_Claim_Buttons))
        return reveal->Free_Claim_Buttons->Get_Component_In_Children<engine::UI_Button>();
    // A video or a purchase is the player's to choose: the bot waits for the skip.
    const Delay_Show_Element* skip = shown(reveal->RV_Claim_Buttons)  ? reveal->RV_Skip_Button
                                     : shown(reveal->Buy_Now_Buttons) ? reveal->Buy_Skip_Button
                                                                      : nullptr;
    if (!skip) return nullptr;
    const engine::Object* element = skip->Element ? skip->Element : &skip->Game_Object();
    return shown(element) ? element->Get_Component<engine::UI_Button>() : nullptr;
}

void Bot_Player::Press_Next(const engine::Component& button) {
    const auto* rect = button.Game_Object().Get_Component<engine::Rect_Transform>();
    if (!rect) return;
    Finger = rect->Screen_Rect().Center();
    engine::Push_Pointer_Down(World(), Finger);
    engine::Push_Pointer_Up(World(), Finger);
}

void Bot_Player::Press() {
    const engine::Screen& screen = engine::Screen::Of(World());
    Finger = engine::vec2(static_cast<float>(screen.Width) * 0.5f, static_cast<float>(screen.Height) * 0.55f);
    engine::Push_Pointer_Down(World(), Finger);
    Finger_Down = true;
    Drag_Begun = false;
}

void Bot_Player::Release() {
    engine::Push_Pointer_Up(World(), Finger);
    Finger_Down = false;
    Drag_Begun = false;
}

void Bot_Player::Tap() {
    if (Finger_Down) Release();
    const double now = World().Time().Unscaled_Time;
    if (now < Next_Tap) return;
    Next_Tap = now + 1.0 / std::max(Taps_Per_Second, 0.001f);
    Press();
    Release();
}

void Bot_Player::Steer(Player_Control& player, Level_Control& level) {
    const Character_Control* character = player.Character_Control;
    if (!character || !player.spline || !player.trackTiling) return;
    if (!(Gathered_Level == &level)) Gather(player, level);
    if (!Finger_Down) {
        Press();
        return;
    }
    if (!Drag_Begun) {
        // Straight down past the threshold: the runner ignores the vertical part.
        Finger.y += Drag_Start_Px;
        engine::Push_Pointer_Move(World(), Finger);
        Drag_Begun = true;
        return;
    }
    const float bound = std::abs(player.trackTiling->Width_Scale() * Steering_Widths);
    const float current = character->Transform().Local_Position().x;
    const float target = Late_Target(Choose_Lateral(player, current, bound), current);
    const float max_step = Skill >= 1.0f ? Max_Step : Max_Step * Lerp_To_One(Thumb_Speed_At_Zero, Skill);
    const float step = std::clamp(target - current, -max_step, max_step);
    if (std::abs(step) < 0.005f) return;
    const float pixels = (step / Drag_Units_Per_Pixel - player.pointer_pos.x) / player.Drag_Scale();
    Finger.x += pixels;
    engine::Push_Pointer_Move(World(), Finger);
    // A thumb at the edge of the screen lifts and comes back to the middle.
    const float width = static_cast<float>(engine::Screen::Of(World()).Width);
    if (Finger.x < width * 0.05f || Finger.x > width * 0.95f) Release();
}

void Bot_Player::Gather(const Player_Control& player, Level_Control& level) {
    Gathered_Level = &level;
    Track_Items.clear();
    Track_Traps.clear();
    Item_Cursor = 0;
    Trap_Cursor = 0;
    Trap_Spread = 0.0f;
    const engine::Spline_Path& path = *player.spline;
    const engine::Transform& track = path.Transform();
    // The window is in track units; a scaled track object stretches them.
    const engine::vec3 scale = glm::abs(track.Lossy_Scale());
    const float smallest = std::min({scale.x, scale.y, scale.z});
    Track_Units_Per_World_Unit = smallest > 1e-6f ? 1.0f / smallest : 1.0f;
    // Each level its own draws, the same for the same seed; a level played again draws anew.
    Draws = Seed ^ (0x632be59bd9b4e019ull * static_cast<std::uint64_t>(Levels_Ended() + 1));
    Recent_Next = 0;
    Recent_Count = 0;
    Wander = 0.0f;
    Wander_Left = 0.0;

    const float length = path.Length();
    const int steps = std::max(1, static_cast<int>(std::ceil(length / Track_Sample_Step)));
    const float step = length / static_cast<float>(steps);
    std::vector<engine::vec3> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) points.push_back(path.Sample(static_cast<float>(i) * step).Location);
    const auto along = [&](const engine::Transform& t) {
        return Track_Distance(points, step, track.Inverse_Transform_Point(t.Position()));
    };

    // Inactive ones too: they count from the frame they are active.
    std::vector<Collectable*> collectables;
    std::vector<ITrap*> traps;
    for (const engine::Object* root : World().Root_Objects(player.Game_Object().Scene())) {
        root->Get_Components_In_Children<Collectable>(collectables, true);
        root->Get_Components_In_Children<ITrap>(traps, true);
    }
    Track_Items.reserve(collectables.size());
    for (Collectable* c : collectables)
        Track_Items.push_back({c, along(c->Transform()),
                               c->Item_Type() == e_Item_Type::Red_Ball ? 1.5f : 1.0f,
                               static_cast<int>(Track_Items.size()), Notices(Item_Notice_At_Zero)});
    size_t volumes = 0;
    Track_Traps.reserve(traps.size());
    for (ITrap* t : traps) {
        auto* owner = dynamic_cast<engine::Component*>(t);
        if (!owner) continue;
        // The traps turn about their own object: their volumes stay this far from it.
        const engine::vec3 pivot = owner->Transform().Position();
        for (const engine::Collider* col : t->GetColliders()) {
            if (!col) continue;
            ++volumes;
            float spread = glm::length(col->Transform().Position() - pivot);
            if (const auto* box = dynamic_cast<const engine::Box_Collider*>(col); box && t->Is_Barrier()) {
                const engine::vec3 scale = glm::abs(col->Transform().Lossy_Scale());
                spread += glm::length(glm::abs(box->Center) + 0.5f * box->Size) *
                          std::max({scale.x, scale.y, scale.z});
            }
            Trap_Spread = std::max(Trap_Spread, spread);
        }
        Track_Traps.push_back({owner, t, along(owner->Transform()), static_cast<int>(Track_Traps.size()),
                               Notices(Trap_Notice_At_Zero)});
    }
    Trap_Spread *= Track_Units_Per_World_Unit;
    std::sort(Track_Items.begin(), Track_Items.end(),
              [](const Track_Item& a, const Track_Item& b) { return a.Distance < b.Distance; });
    std::sort(Track_Traps.begin(), Track_Traps.end(),
              [](const Track_Trap& a, const Track_Trap& b) { return a.Distance < b.Distance; });
    Seen_Items.clear();
    Seen_Items.reserve(Track_Items.size());
    Seen_Traps.clear();
    Seen_Traps.reserve(volumes);
}

float Bot_Player::Choose_Lateral(const Player_Control& player, float current, float bound) {
    const engine::Transform& runner = player.Transform();
    const float here = player.Current_Position;
    const float behind = here - (1.0f + Window_Slack) * Track_Units_Per_World_Unit;
    const float look = Skill >= 1.0f ? Look_Ahead : Look_Ahead * Lerp_To_One(Look_At_Zero, Skill);
    const float ahead = here + (look + Window_Slack) * Track_Units_Per_World_Unit;

    Seen_Items.clear();
    while (Item_Cursor < Track_Items.size() && Track_Items[Item_Cursor].Distance < behind) ++Item_Cursor;
    for (size_t i = Item_Cursor; i < Track_Items.size() && Track_Items[i].Distance <= ahead; ++i) {
        const Track_Item& item = Track_Items[i];
        const Collectable* c = item.Item.Get();
        if (!item.Noticed || !c || !c->Game_Object().Active_In_Hierarchy()) continue;
        const engine::vec3 local = runner.Inverse_Transform_Point(c->Transform().Position());
        if (local.z < -0.5f || local.z > look) continue;
        Seen_Items.push_back({local.x, Weight(local.z) * item.Value, item.Order});
    }
    Seen_Traps.clear();
    while (Trap_Cursor < Track_Traps.size() && Track_Traps[Trap_Cursor].Distance + Trap_Spread < behind)
        ++Trap_Cursor;
    for (size_t i = Trap_Cursor; i < Track_Traps.size() && Track_Traps[i].Distance - Trap_Spread <= ahead;
         ++i) {
        const Track_Trap& trap = Track_Traps[i];
        const engine::Component* owner = trap.Owner.Get();
        if (!trap.Noticed || !owner || !owner->Game_Object().Active_In_Hierarchy()) continue;
        const bool barrier = trap.Trap->Is_Barrier();
        for (const engine::Collider* col : trap.Trap->GetColliders()) {
            if (!col) continue;
            if (barrier) {
                const Barrier_Span span = Span_Of(*col, runner);
                if (span.Ahead < -1.0f || span.Ahead > look) continue;
                Seen_Traps.push_back(
                    {span.Left, span.Right, Barrier_Reach, -4.0f * Weight(span.Ahead), trap.Order});
                continue;
            }
            const engine::vec3 local = runner.Inverse_Transform_Point(col->Transform().Position());
            if (local.z < -1.0f || local.z > look) continue;
            Seen_Traps.push_back({local.x, local.x, Trap_Reach, -4.0f * Weight(local.z), trap.Order});
        }
    }
    // Scores add up in the scene's order whatever the order along the track.
    Sort_By_Order(Seen_Items);
    Sort_By_Order(Seen_Traps);

    float best = current;
    float best_score = -1e30f;
    for (int i = 0; i < Lanes; ++i) {
        const float x = bound > 0.0f ? -bound + 2.0f * bound * static_cast<float>(i) / (Lanes - 1) : 0.0f;
        float score = -0.05f * std::abs(x - current);
        for (const Seen& s : Seen_Items)
            if (std::abs(s.X - x) < Pick_Reach) score += s.Score;
        for (const Seen_Trap& s : Seen_Traps) {
            const float gap = x < s.Left ? s.Left - x : x > s.Right ? x - s.Right : 0.0f;
            if (gap < s.Reach) score += s.Score;
        }
        if (score > best_score + 1e-4f) {
            best_score = score;
            best = x;
        }
    }
    return best;
}
