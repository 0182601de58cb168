#pragma once
// The runner: the root of the player in a level scene. Once the level plays it carries its
// own object along the track at a constant speed while drags steer the character sideways
// within the track's width; at the end of the track it hands over to the final fight. It
// also pays out and sounds the level's end on the player's side.
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Spline_Path;
class Spline_Mesh_Tiling;
}  // namespace engine
class CameraFollow_Control;
class Character_Control;
class Evolve_Progress;

class Player_Control : public engine::Component {
  public:
    float Walk_Speed = 0.0f;                // track distance per second of game time
    float Player_Push_Coefficient = 0.05f;  // read by the duel
    engine::Action Level_Completed_Callback;
    engine::Action Level_Failed_Callback;
    // Bound when the level starts playing.
    CameraFollow_Control* cameraFollow_Control = nullptr;
    ::Character_Control* Character_Control = nullptr;
    ::Evolve_Progress* Evolve_Progress = nullptr;
    engine::Spline_Path* spline = nullptr;
    engine::Spline_Mesh_Tiling* trackTiling = nullptr;
    bool Is_Player_Reach_Final_Fight = false;
    float Current_Position = 0.0f;        // where the runner is sampled on the track
    float Current_Level_Position = 0.0f;  // distance run, for the progress bar
    float Total_Level_Spline_Length = 0.0f;
    engine::vec2 pointer_pos{0.0f, 0.0f};  // the latest drag's sideways step
    // The screen width, in pixels, at which a drag pixel steers as the fixed coefficients say;
    // on any other screen a drag steers by its share of the screen's width, so a finger moves
    // the runner alike on every pixel density. 0: pixels count as they come.
    float Drag_Reference_Width = 0.0f;

    void Init_Player(engine::Action level_complete, engine::Action level_failed);
    void Level_Completed();
    void Level_Failed();
    // Reference pixels per screen pixel of a drag, from the engine's screen size now.
    float Drag_Scale() const;
    void Update_Player_Control() {}
    void Fixed_Update_Player_Control() {}

    void Reflect(engine::Fields& f) override;
    // A runner that never moves, or a duel that nobody can push, makes a level that never ends.
    void Check_Data(engine::Data_Check& check) const override;
    void Awake() override;
    void Update() override;
    void On_Destroy() override;

  private:
    // Registered at creation with the input dispatcher, the joystick and the game's play events.
    void On_Pointer_Down(engine::vec2 pos);
    void On_Pointer_Up(engine::vec2) {}
    void On_Drag(engine::vec2 delta);
    void On_Joystick(engine::vec2) {}
    void Start_Player();
    void Stop_Player() {}
    void Set_Start_Position();
    void Place_Runner(float distance);
    void Walk_Step_Player();
    void Player_Reach_Final_Fight();
    void Character_Behavior_OnFinalFight();
    void Apply_Movement_Force();

    float MovementBoundary_Coefficient = 3.0f;  // half the steering range, in width scales
    float DragSpeed_Coefficient = 0.03f;        // sideways units per reference pixel of drag
};
