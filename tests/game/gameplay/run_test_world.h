/*
 * Builds a small but complete game in memory so that gameplay tests can run without a window or
 * level files. The constructor creates the main-scene controllers and then the level inside one
 * batch, and publishes the level and player through the Quorv globals once the batch has ended.
 * Tests reach the parts through the raw pointers below, adjust them, lay a track if the runner
 * needs one, start play and advance time with Step. The world owns the objects, so the pointers
 * are good only while it lives and their object has not been destroyed.
 */
#pragma once
// A headless World holding the main-scene controllers the run calls (bootstrap, game state,
// sounds, cameras, HUD, input) and one level built in code the way level files lay it out:
//   Level_Control (Level_Control, Level_Elements, Time_Manager)
//     Track (Spline_Path, Spline_Mesh_Tiling)   Final_Camera   Finish_Camera
//   Player (Player_Control)
//     Character (Character_Control)  Model_0..Model_2  Holding_Ball  PopUp (Evolve_Progress)/Bar
//     Camera_Anchor (CameraFollow_Control)
#include <string>
#include <vector>

#include "engine/audio/audio_recorder.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/track/spline_mesh_tiling.h"
#include "engine/track/spline_path.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/main_game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/camera_control.h"
#include "game/gameplay/camera_follow_control.h"
#include "game/gameplay/character_control.h"
#include "game/gameplay/evolve_progress.h"
#include "game/gameplay/level_control.h"
#include "game/gameplay/level_elements.h"
#include "game/gameplay/player_control.h"
#include "game/gameplay/time_manager.h"
#include "game/input/input_control.h"
#include "game/services/audio_control.h"
#include "game/ui/evolve_bar.h"
#include "game/ui/game_screen.h"
#include "game/ui/progress_bar.h"
#include "game/ui/tap_tutorial_element.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "tests/test_support.h"

namespace test {

// One instance at a time: the constructor and the destructor both clear the Quorv globals, so a
// second instance would cut the first one off from them.
struct Run_World {
    // Another assets folder serves fixtures the shipped assets lack (sounds then stay silent).
    explicit Run_World(const std::string& assets = RUNNER_SOURCE_ASSETS_DIR) : world{Test_Options(assets)} {
        // Starts from empty globals, so nothing created below can find a level or player left by
        // an earlier world.
        Quorv::Clear();
        // One batch covers both builds, so references can be assigned after their component is
        // added and still be in place when the batch ends.
        world.Begin_Batch();
        Build_Main();
        Build_Level();
        world.End_Batch();
        Quorv::Level_Control = level;
        Quorv::Player_Control = player;
    }
    // Runs before the members are destroyed, so the globals never point into a world that is
    // already gone.
    ~Run_World() { Quorv::Clear(); }

    // Creates an object with a single component and returns the component; its object is reached
    // through Game_Object(). Without a parent the object becomes a root of the scene.
    template <class T>
    T& Add(const std::string& name, engine::Object* parent = nullptr) {
        return world.Create_Object(name, parent).Add_Component<T>();
    }

    void Build_Main() {
        Main_Game_Control& boot = Add<Main_Game_Control>("Main_Game_Control");
        game = &Add<Game_Control>("Game_Control");
        boot.Game_Control = game;
        audio = &Add<Audio_Control>("Audio_Control");
        // The name serves both as the object's name and as the clip's file name, so Collect_Red
        // plays sounds/Collect_Red.wav. Tests pass the same name to Played.
        for (const char* name : {"Collect_Red", "Collect_Blue", "Gain_Coin", "Evolve", "Obstacle_Hit",
                                 "Success", "Fail", "Hadouken", "Hadouken_Win", "Enemy_Push"}) {
            auto& source = Add<engine::Audio_Source>(name, &audio->Game_Object());
            source.Clip.Path = std::string("sounds/") + name + ".wav";
        }
        boot.Audio_Control = audio;
        camera_control = &Add<Camera_Control>("Camera_Control");
        main_camera = &Add<engine::Camera>("Main_Camera", &camera_control->Game_Object());
        camera_control->Camera = main_camera;
        boot.Camera_Control = camera_control;
        ui = &Add<UI_Control>("UI");
        ui->Game_Object().Add_Component<engine::UI_Canvas>();
        hud = &Add<Game_Screen>("Game_Screen", &ui->Game_Object());
        progress = &Add<Progress_Bar>("Progress_Bar", &hud->Game_Object());
        progress_fill = &Add<engine::UI_Image>("Fill", &progress->Game_Object());
        progress->Progress_Fill = progress_fill;
        hud->Progress_Bar = progress;
        ui->Game_Screen = hud;
        Tutorial_Elements& tutorials = Add<Tutorial_Elements>("Tutorial", &ui->Game_Object());
        tap_hint = &Add<Tap_Tutorial_Element>("Tap", &tutorials.Game_Object());
        // Starts hidden, so a test that finds it active knows that the game switched it on.
        tap_hint->Game_Object().Set_Active(false);
        tutorials.Tap_Tutorial_Element = tap_hint;
        ui->Tutorial_Elements = &tutorials;
        boot.UI_Control = ui;
        input = &Add<Input_Control>("Input_Control");
        boot.Input_Control = input;
    }

    // Leaves the track without points; a test that needs the runner to move calls Straight_Track
    // before Play.
    void Build_Level() {
        level = &Add<Level_Control>("Level_Control");
        engine::Object& root = level->Game_Object();
        elements = &root.Add_Component<Level_Elements>();
        time_manager = &root.Add_Component<Time_Manager>();
        level->Level_Elements = elements;
        level->Time_Manager = time_manager;
        path = &Add<engine::Spline_Path>("Track", &root);
        tiling = &path->Game_Object().Add_Component<engine::Spline_Mesh_Tiling>();
        // The elements hold the track's object, not its path component, so whoever uses it has to
        // look up the path and the tiling there.
        elements->Level_Spline = &path->Game_Object();
        final_camera = &Add<engine::Camera>("Final_Camera", &root);
        final_camera->Transform().Set_Position(engine::vec3(0, 8, 40));
        finish_camera = &Add<engine::Camera>("Finish_Camera", &root);
        elements->Final_Camera = final_camera;
        elements->Level_Finish_Camera = finish_camera;

        player = &Add<Player_Control>("Player");
        level->Player_Control = player;
        engine::Object& player_object = player->Game_Object();
        character = &Add<Character_Control>("Character", &player_object);
        engine::Object& character_object = character->Game_Object();
        for (int i = 0; i < 3; ++i) {
            engine::Object& model = world.Create_Object("Model_" + std::to_string(i), &character_object);
            // Just the first model starts active, so the character begins in its first form.
            model.Set_Active(i == 0);
            models.push_back(&model);
        }
        character->Character_Model = models;
        ball = &world.Create_Object("Holding_Ball", &character_object);
        character->Holding_Ball = ball;
        evolve = &Add<Evolve_Progress>("PopUp", &character_object);
        popup_canvas = &evolve->Game_Object().Add_Component<engine::UI_Canvas>();
        evolve->PopUp_Canvas = popup_canvas;
        // Three entries to go with the three models above; a change in one list calls for the same
        // change in the other.
        evolve->Evolve_Properties = {{"Baby", 3}, {"Kid", 5}, {"Adult", 4}};
        bar = &Add<Evolve_Bar>("Bar", &evolve->Game_Object());
        bar_fill = &Add<engine::UI_Image>("Fill", &bar->Game_Object());
        bar_text = &Add<engine::UI_Text>("Name", &bar->Game_Object());
        bar->Progress_Fill = bar_fill;
        bar->Evolve_Name_Text = bar_text;
        anchor = &Add<CameraFollow_Control>("Camera_Anchor", &player_object);
        // Six units above the player and ten behind, as the track runs along +z. The position is
        // local, so the anchor moves with the player.
        anchor->Transform().Set_Local_Position(engine::vec3(0, 6, -10));
        character->CameraFollow_Control = anchor;
    }

    // A straight track along +z of the given length, 2 units wide (width scale 2).
    void Straight_Track(float length) {
        const std::vector<engine::vec3> points = {{0, 0, 0}, {0, 0, length}};
        path->Set_Points(points);
        tiling->Scale = engine::vec3(1, 1, 2);
    }

    // Play begins: the level-play listeners run (the runner binds the track).
    void Play() {
        // Both callbacks are empty, so the level's end is not reported to anyone. A test that has
        // to count failures calls Init_Level itself with its own action.
        level->Init_Level({}, {});
        game->Play_Level();
    }

    // The default frame of 1/16 s is exact in binary, so sums of frames carry no rounding error:
    // 16 frames are exactly one second, and a test can place a frame just before or just after a
    // deadline.
    void Step(int frames = 1, float dt = 0.0625f) { Step_Frames(world, frames, dt); }

    // Gives 0 when the world has no recorder, so an expected count of 0 proves silence only where
    // a recorder exists.
    int Played(std::string_view sound) const {
        return recorder ? recorder->Count(engine::Audio_Call_Kind::Play, sound) : 0;
    }

    // Declared before the world so that logging is already quiet while the world is built and
    // still quiet while it is torn down.
    Quiet_Log quiet;
    Headless_World world;
    // Initialized from the world, so it has to stay declared after it.
    engine::Audio_Recorder* recorder = world.Get_System<engine::Audio_Recorder>();

    Game_Control* game = nullptr;
    Audio_Control* audio = nullptr;
    Camera_Control* camera_control = nullptr;
    engine::Camera* main_camera = nullptr;
    UI_Control* ui = nullptr;
    Game_Screen* hud = nullptr;
    Progress_Bar* progress = nullptr;
    engine::UI_Image* progress_fill = nullptr;
    Input_Control* input = nullptr;
    Tap_Tutorial_Element* tap_hint = nullptr;

    Level_Control* level = nullptr;
    Level_Elements* elements = nullptr;
    Time_Manager* time_manager = nullptr;
    engine::Spline_Path* path = nullptr;
    engine::Spline_Mesh_Tiling* tiling = nullptr;
    engine::Camera* final_camera = nullptr;
    engine::Camera* finish_camera = nullptr;
    Player_Control* player = nullptr;
    Character_Control* character = nullptr;
    std::vector<engine::Object*> models;
    engine::Object* ball = nullptr;
    Evolve_Progress* evolve = nullptr;
    engine::UI_Canvas* popup_canvas = nullptr;
    Evolve_Bar* bar = nullptr;
    engine::UI_Image* bar_fill = nullptr;
    engine::UI_Text* bar_text = nullptr;
    CameraFollow_Control* anchor = nullptr;
};

}  // namespace test
