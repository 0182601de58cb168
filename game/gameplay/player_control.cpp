/*
 * Walks the runner along the level's spline, steers the character across the track from drags, and
 * hands over to the duel at the end. Input and game signals arrive through listeners held for the
 * object's whole life; the level-play signal binds the track, and until then updates and drags do
 * nothing. Current_Position, the distance walked, decides the mode: below the track's length the
 * runner walks, steers and is followed by the camera, and on reaching it the final fight is
 * entered once. The level's result then comes back here to be passed up and celebrated.
 */
#include "game/gameplay/player_control.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "game/core/game_control.h"
#include "game/core/game_elements.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_follow_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/enemy.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/projectile_control.h"
#include "game/input/input_control.h"
#include "game/input/joystick_control.h"
#include "game/services/audio_control.h"
#include "game/ui/confetti_control.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/progress_bar.h"
#include "game/ui/ui_control.h"
#include "game/util/saturating.h"

ENGINE_REGISTER_COMPONENT(Player_Control);

namespace {

// Null both without a level controller and when the controller has no elements set, so callers
// test one pointer.
Level_Elements* Current_Level_Elements() {
    return Quorv::Level_Control ? Quorv::Level_Control->Level_Elements : nullptr;
}

}  // namespace

void Player_Control::Reflect(engine::Fields& f) {
    f.Field("Walk_Speed", Walk_Speed)
        .Field("Player_Push_Coefficient", Player_Push_Coefficient)
        .Field("Drag_Reference_Width", Drag_Reference_Width);
}

void Player_Control::Check_Data(engine::Data_Check& check) const {
    // The first test catches zero, negatives and NaN; infinity passes it and needs the second.
    if (!(Walk_Speed > 0.0f) || !std::isfinite(Walk_Speed))
        check.Problem(*this, "Walk_Speed",
                      "must be above 0: the runner would never reach the end of the track");
    // One non-zero push is enough to move the duel, so the scene is searched for enemies only when
    // the player's own is 0.
    if (Player_Push_Coefficient != 0.0f) return;
    std::vector<Enemy*> enemies;
    for (const engine::Object* root : World().Root_Objects(Game_Object().Scene()))
        root->Get_Components_In_Children(enemies, true);
    const bool any_push = std::any_of(enemies.begin(), enemies.end(),
                                      [](const Enemy* e) { return e->Enemy_Push_Coefficient != 0.0f; });
    // A scene without enemies has no duel to decide and is not reported.
    if (!enemies.empty() && !any_push)
        check.Problem(
            *this, "Player_Push_Coefficient",
            "is 0 and so is every enemy's Enemy_Push_Coefficient: the duel could be neither won nor lost");
}

// Tied to creation and destruction, not to enabling. Every listener added here needs its twin in
// On_Destroy, with the same method and object, or a dispatcher would go on calling a destroyed
// player.
void Player_Control::Awake() {
    if (Input_Control* input = Quorv::Input_Control) {
        input->Add_Pointer_Down_Listener(engine::Bind<&Player_Control::On_Pointer_Down>(this));
        input->Add_Pointer_Up_Listener(engine::Bind<&Player_Control::On_Pointer_Up>(this));
        input->Add_Drag_Listener(engine::Bind<&Player_Control::On_Drag>(this));
        if (input->Joystick_Control)
            input->Joystick_Control->Add_Joystick_Listener(engine::Bind<&Player_Control::On_Joystick>(this));
    }
    if (Game_Control* game = Quorv::Game_Control) {
        game->Add_Level_Play_Listener(engine::Bind<&Player_Control::Start_Player>(this));
        game->Add_Level_Stop_Listener(engine::Bind<&Player_Control::Stop_Player>(this));
        game->Add_Update_Listener(engine::Bind<&Player_Control::Update_Player_Control>(this));
        game->Add_Fixed_Update_Listener(engine::Bind<&Player_Control::Fixed_Update_Player_Control>(this));
    }
}

void Player_Control::On_Destroy() {
    if (Input_Control* input = Quorv::Input_Control) {
        input->Remove_Pointer_Down_Listener(engine::Bind<&Player_Control::On_Pointer_Down>(this));
        input->Remove_Pointer_Up_Listener(engine::Bind<&Player_Control::On_Pointer_Up>(this));
        input->Remove_Drag_Listener(engine::Bind<&Player_Control::On_Drag>(this));
        if (input->Joystick_Control)
            input->Joystick_Control->Remove_Joystick_Listener(
                engine::Bind<&Player_Control::On_Joystick>(this));
    }
    if (Game_Control* game = Quorv::Game_Control) {
        game->Remove_Level_Play_Listener(engine::Bind<&Player_Control::Start_Player>(this));
        game->Remove_Level_Stop_Listener(engine::Bind<&Player_Control::Stop_Player>(this));
        game->Remove_Update_Listener(engine::Bind<&Player_Control::Update_Player_Control>(this));
        game->Remove_Fixed_Update_Listener(engine::Bind<&Player_Control::Fixed_Update_Player_Control>(this));
    }
}

// Either callback may be empty; both are tested before they are called.
void Player_Control::Init_Player(engine::Action level_complete, engine::Action level_failed) {
    Level_Completed_Callback = std::move(level_complete);
    Level_Failed_Callback = std::move(level_failed);
}

void Player_Control::Start_Player() {
    const Level_Elements* elements = Current_Level_Elements();
    engine::Object* track = elements ? elements->Level_Spline : nullptr;
    engine::Spline_Path* path = track ? track->Get_Component<engine::Spline_Path>() : nullptr;
    engine::Spline_Mesh_Tiling* tiling = track ? track->Get_Component<engine::Spline_Mesh_Tiling>() : nullptr;
    if (!path || !tiling) {
        // The runner stays where it is rather than walk a track it cannot read.
        engine::Log::Error(
            "Player_Control: Level_Elements.Level_Spline needs a Spline_Path and a "
            "Spline_Mesh_Tiling; the runner does not start");
        return;
    }
    // The two are set together and only when both exist, so a non-null spline also vouches for
    // trackTiling. Steering relies on this: it tests spline and then uses trackTiling untested.
    spline = path;
    trackTiling = tiling;
    // These three may be missing from the hierarchy; each later use tests for null.
    Character_Control = Game_Object().Get_Component_In_Children<::Character_Control>();
    cameraFollow_Control = Game_Object().Get_Component_In_Children<CameraFollow_Control>();
    Evolve_Progress = Game_Object().Get_Component_In_Children<::Evolve_Progress>();
    Set_Start_Position();
    if (Evolve_Progress) Evolve_Progress->Init_PopUp();
}

void Player_Control::Set_Start_Position() {
    Place_Runner(0.0f);
}

// Needs spline to be set. The sample is in the track object's space, so the point is taken through
// the track's transform to get a world position.
void Player_Control::Place_Runner(float distance) {
    const engine::Spline_Sample sample = spline->Sample(distance);
    const engine::Transform& track = spline->Transform();
    Transform().Set_Position(track.Transform_Point(sample.Location));
    // The sample's rotation is in the track object's space, so the track's turn comes first
    // on the left: track × sample. (sample × track, the other order, agrees only while the
    // track object is turned about y alone.)
    Transform().Set_Rotation(track.Rotation() * sample.Rotation);
}

// Walking comes first, so the frame whose step passes the end of the track also starts the final
// fight.
void Player_Control::Update() {
    if (!spline) return;
    Walk_Step_Player();
    Player_Reach_Final_Fight();
}

void Player_Control::Walk_Step_Player() {
    const float length = spline->Length();
    // The runner is placed before the step is added, so it is drawn where the frame began and is
    // not placed past the end. On a track of length 100, at 99.9 with a step of 0.2, it is placed
    // at 99.9, the position becomes 100.1, and later frames stop here.
    if (!(Current_Position < length)) return;
    Place_Runner(Current_Position);
    Total_Level_Spline_Length = length;
    const float step = World().Time().Delta_Time * Walk_Speed;
    Current_Position += step;
    Current_Level_Position += step;
    // A runner started behind a track of length 0 has no ratio to show.
    const float ratio = Total_Level_Spline_Length > 0.0f
                            ? std::clamp(Current_Level_Position / Total_Level_Spline_Length, 0.0f, 1.0f)
                            : 0.0f;
    if (Quorv::UI_Control && Quorv::UI_Control->Game_Screen && Quorv::UI_Control->Game_Screen->Progress_Bar)
        Quorv::UI_Control->Game_Screen->Progress_Bar->Set_Progress(ratio);
}

// Before the end it keeps the evolve canvas and the camera up to date each frame. From the end on
// it is still called every frame, so the flag lets the handover through once; Set_Section would
// otherwise repeat all the final fight's steps.
void Player_Control::Player_Reach_Final_Fight() {
    if (Current_Position < spline->Length()) {
        if (Evolve_Progress) Evolve_Progress->Update_LookAt_Canvas();
        if (cameraFollow_Control) cameraFollow_Control->Camera_Follow();
        return;
    }
    if (Is_Player_Reach_Final_Fight) return;
    Is_Player_Reach_Final_Fight = true;
    if (Evolve_Progress) Evolve_Progress->Deactivate_Evolve_Progress();
    const Level_Elements* elements = Current_Level_Elements();
    if (Quorv::Camera_Control && elements)
        Quorv::Camera_Control->Set_Selected_Camera(elements->Final_Camera, 1.0f);
    if (Quorv::Level_Control) Quorv::Level_Control->Set_Section(e_Level_Section::Final_Fight_Section);
    Character_Behavior_OnFinalFight();
}

// Acts on the child character, not on the runner object, which stays where the walk left it.
void Player_Control::Character_Behavior_OnFinalFight() {
    if (!Character_Control) return;
    Character_Control->Deactive_Holding_Ball();
    Character_Control->Set_Final_Position();
    Character_Control->Play_Shoot_Animation();
}

// Converts screen pixels to reference-width units. With a reference of 1080 on a screen 2160 wide
// the factor is 0.5, so a 100 pixel drag counts as 50 and the same share of any screen steers
// equally far. When there is nothing to measure against, the factor 1 leaves pixels unchanged.
float Player_Control::Drag_Scale() const {
    // A World without a screen (a test's) has no width to measure a drag against.
    const engine::Screen* screen = World().Get_System<engine::Screen>();
    if (!(Drag_Reference_Width > 0.0f) || !screen || screen->Width <= 0) return 1.0f;
    return Drag_Reference_Width / static_cast<float>(screen->Width);
}

void Player_Control::On_Drag(engine::vec2 delta) {
    // Before the track is bound there is no width to steer within.
    if (!spline || !(Current_Position < spline->Length())) return;
    // The dispatcher speaks screen pixels; the steering's numbers hold at the reference width.
    const float along = delta.x * Drag_Scale();
    // The offset is not replaced but carried over: what is left of the last one is added to the
    // new movement, limited to 360 either way, then scaled. With a coefficient of 0.5, two drags
    // of 10 give 5 and then (5 + 10) * 0.5 = 7.5. The vertical part of the drag is not read.
    pointer_pos.x = DragSpeed_Coefficient * std::clamp(pointer_pos.x + along, -360.0f, 360.0f);
    pointer_pos.y = DragSpeed_Coefficient * pointer_pos.y;
    Apply_Movement_Force();
}

// Moves the character in the runner's local space, so steering survives Place_Runner setting the
// runner's world pose each frame. Callers must have checked that the track is bound.
void Player_Control::Apply_Movement_Force() {
    if (!Character_Control) return;
    // A mirrored track (negative width scale) still has a range to clamp to.
    const float bound = std::abs(trackTiling->Width_Scale() * MovementBoundary_Coefficient);
    engine::Transform& character = Character_Control->Transform();
    const engine::vec3 p = character.Local_Position();
    // The local z is written as 0, which keeps the character level with the runner along the
    // track.
    character.Set_Local_Position(
        engine::vec3(std::clamp(p.x + pointer_pos.x, -bound, bound), p.y + pointer_pos.y, 0.0f));
}

// Where the press lands does not matter: during the duel each press is one push, and in any other
// phase it does nothing here.
void Player_Control::On_Pointer_Down(engine::vec2) {
    if (!Quorv::Level_Control ||
        Quorv::Level_Control->Current_Section != e_Level_Section::Final_Fight_Section)
        return;
    if (const Level_Elements* elements = Current_Level_Elements())
        elements->Projectile_Control->Player_Push_Magic_Projectile();
}

// The order matters: the level's result is passed up first, then the multiplier is shown, the
// coins are earned, and only then is the gained text set. That call takes no amount, so it should
// stay after Earn_Coins.
void Player_Control::Level_Completed() {
    if (Level_Completed_Callback) Level_Completed_Callback();
    const Level_Elements* elements = Current_Level_Elements();
    // Without level elements the multiplier is 0, so the screen shows 0 and no coins are gained.
    const int m = elements ? elements->Final_Enemy->Get_Triggered_Multipler_Number() : 0;
    Level_Completed_Screen* screen = Quorv::UI_Control ? Quorv::UI_Control->Level_Completed_Screen : nullptr;
    if (screen) screen->Set_Multipler_Text(m);
    if (Quorv::Game_Control)
        Quorv::Game_Control->Earn_Coins(Saturating_Mul(m, Quorv::Game_Control->Current_Level_Coins));
    if (screen) screen->Set_Gained_Text();
    if (Quorv::Game_Elements && Quorv::Game_Elements->Confetti_Control)
        Quorv::Game_Elements->Confetti_Control->Play_Confetti();
    if (Quorv::Audio_Control) {
        Quorv::Audio_Control->Play_Success();
        Quorv::Audio_Control->Play_Haptic_Success();
    }
}

// Passes the failure up before the sound and the haptic. No coins are touched on this path.
void Player_Control::Level_Failed() {
    if (Level_Failed_Callback) Level_Failed_Callback();
    if (Quorv::Audio_Control) {
        Quorv::Audio_Control->Play_Fail();
        Quorv::Audio_Control->Play_Haptic_Failure();
    }
}
