#include "game/gameplay/player_control.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/data_check.h"
#include "engine/platform/screen.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/enemy.h"
#include "tests/game/gameplay/run_test_world.h"

namespace {

using engine::vec3;

struct Player_Control_Test : ::testing::Test {
    test::Run_World run;
    // Refers into run, so run must be declared above it: members are initialised in the order of
    // their declaration.
    Player_Control& player = *run.player;

    // Frames until the runner has stepped to or past the end of the track.
    int Frames_To_End(float step) const { return static_cast<int>(std::ceil(run.path->Length() / step)); }
};

// The runner is placed at the distance before each frame's step, and hands over to the
// final fight in the frame whose step reaches the track's end, with the progress bar full.
TEST_F(Player_Control_Test, Walks_The_Track_And_Hands_Over_In_The_Frame_The_End_Is_Reached) {
    struct Case {
        float walk_speed;
    };
    for (Case c : {Case{10.0f}, Case{12.0f}}) {  // 12 oversteps the end
        test::Run_World fresh;
        fresh.Straight_Track(25.0f);
        fresh.player->Walk_Speed = c.walk_speed;
        fresh.Play();
        const float step = c.walk_speed * 0.0625f;
        // At speed 10 a step is 0.625, and a track of 25 takes 40 frames. At 12 a step is 0.75 and
        // 33 frames reach only 24.75, so the 34th ends the walk, at 25.5.
        const int end_frame = static_cast<int>(std::ceil(fresh.path->Length() / step));
        fresh.Step(end_frame - 1);
        EXPECT_EQ(fresh.level->Current_Section, e_Level_Section::Run_Section) << c.walk_speed;
        // Being placed before the step leaves the runner one step behind the frames played: after
        // 39 frames at speed 10 it stands at 38 × 0.625 = 23.75.
        EXPECT_NEAR(fresh.player->Transform().Position().z, step * static_cast<float>(end_frame - 2), 0.02f);
        EXPECT_LT(fresh.progress_fill->Fill_Amount(), 1.0f);

        fresh.Step();
        EXPECT_EQ(fresh.level->Current_Section, e_Level_Section::Final_Fight_Section) << c.walk_speed;
        EXPECT_TRUE(fresh.player->Is_Player_Reach_Final_Fight);
        EXPECT_NEAR(fresh.player->Transform().Position().z, step * static_cast<float>(end_frame - 1), 0.02f);
        // The bar is full although the runner itself is still drawn one step short of the end, at
        // 24.375 for speed 10.
        EXPECT_FLOAT_EQ(fresh.progress_fill->Fill_Amount(), 1.0f);
        EXPECT_FALSE(fresh.evolve->Game_Object().Active_Self()) << "the pop-up goes at the hand-over";
        EXPECT_FALSE(fresh.ball->Active_Self()) << "the carried ball goes for the fight";
        EXPECT_EQ(fresh.Played("Hadouken"), 1);

        fresh.Step(10);
        EXPECT_FLOAT_EQ(fresh.progress_fill->Fill_Amount(), 1.0f);
        EXPECT_EQ(fresh.Played("Hadouken"), 1) << "the fight is entered once";
        // The main camera glides to the fight's pose in 1 s.
        fresh.Step(10);
        // Twenty frames after the hand-over make 1.25 s, enough for the glide to be over.
        EXPECT_NEAR(glm::length(fresh.main_camera->Transform().Position() - vec3(0, 8, 40)), 0.0f, 1e-3f);
    }
}

TEST_F(Player_Control_Test, A_Track_Of_Length_Zero_Hands_Over_In_The_First_Frame) {
    run.path->Game_Object().Transform().Set_Position(vec3(3, 0, 7));
    // A single point gives a track without length. With the object at (3, 0, 7) the point lies at
    // (4, 0, 8) in the world, where the runner has to stand.
    run.path->Set_Points(std::vector<vec3>{{1, 0, 1}});
    auto& animator = run.models[0]->Add_Component<engine::Animator>();
    animator.Controller = "animations/Runner.json";
    // Called after the animator is added, so that the character takes it up and the state at the
    // hand-over can be read from it.
    run.character->Set_Current_Model_Animator();
    player.Walk_Speed = 10.0f;
    run.Play();
    EXPECT_EQ(player.Transform().Position(), vec3(4, 0, 8)) << "placed at distance 0 when play starts";
    run.Step();
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Final_Fight_Section);
    EXPECT_EQ(player.Current_Position, 0.0f) << "the walk never stepped";
    EXPECT_EQ(animator.Current_State(), "Shoot");
}

TEST_F(Player_Control_Test, No_Speed_Or_No_Time_Never_Leaves_The_Start) {
    struct Case {
        float walk_speed, time_scale;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{10.0f, 0.0f}}) {
        test::Run_World fresh;
        fresh.Straight_Track(25.0f);
        fresh.player->Walk_Speed = c.walk_speed;
        fresh.world.Time().Time_Scale = c.time_scale;
        fresh.Play();
        // With both speed and time running, 200 frames at speed 10 would cover 125, five times the
        // track.
        fresh.Step(200);
        EXPECT_EQ(fresh.player->Current_Position, 0.0f) << c.walk_speed << " " << c.time_scale;
        EXPECT_NEAR(glm::length(fresh.player->Transform().Position()), 0.0f, 1e-4f);
        EXPECT_EQ(fresh.level->Current_Section, e_Level_Section::Run_Section);
    }
}

// The sample is in the track object's space: under a turned and tilted track the runner sits
// on the curve as the world sees it and faces along it (the track's rotation on the left).
TEST_F(Player_Control_Test, Sits_On_A_Curved_Track_Under_A_Turned_Track_Object_Facing_Along_It) {
    // A flat quarter circle of radius 20 that starts along +z. It is about 31 long, and 50 frames
    // of 0.5 cover 25, so the runner never reaches the hand-over here.
    std::vector<vec3> arc;
    for (int i = 0; i < 9; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) / 8.0f;
        arc.push_back({20.0f - 20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)});
    }
    engine::Transform& track = run.path->Game_Object().Transform();
    track.Set_Position(vec3(5, 1, -3));
    track.Set_Euler_Angles(vec3(20, 90, 0));
    run.path->Set_Points(arc);
    player.Walk_Speed = 8.0f;
    run.Play();
    for (int frame = 0; frame < 50; ++frame) {
        // Read before the frame, because the runner is placed at the distance it had before
        // stepping.
        const float d = player.Current_Position;
        run.Step();
        const vec3 expected = track.Transform_Point(run.path->Sample(d).Location);
        EXPECT_NEAR(glm::length(player.Transform().Position() - expected), 0.0f, 1e-3f) << d;
        // A second sample 0.01 further on gives the direction of the curve, independently of any
        // tangent the path itself may report.
        const vec3 ahead = track.Transform_Point(run.path->Sample(d + 0.01f).Location);
        const vec3 along = glm::normalize(ahead - expected);
        EXPECT_GT(glm::dot(player.Transform().Forward(), along), 0.999f) << d;
        EXPECT_GT(glm::dot(player.Transform().Up(), track.Up()), 0.99f) << d;
    }
}

// Each drag moves the character by 0.03 × the drag plus 3 % of the last step (before the
// clamps), within ±3 width scales of the centre line.
TEST_F(Player_Control_Test, Drags_Steer_The_Character_Within_The_Track) {
    run.Straight_Track(25.0f);
    run.tiling->Scale = vec3(1, 1, 5);  // edges at ±15
    player.Walk_Speed = 1.0f;
    run.character->Transform().Set_Local_Position(vec3(0, 1, 2));
    run.Play();
    struct Case {
        float drag, pointer, x;
    };
    // Each row starts from the pointer and x left by the one before, so their order matters. A
    // drag of 400 gives 12, cut to 10.8. The next adds 0.03 × 10.8 = 0.324, and the third would
    // reach 21.924 but stops at the edge, 15. The last gives 3 - 0.324 = 2.676, and -15 + 2.676 =
    // -12.324.
    for (Case c : {Case{400, 10.8f, 10.8f}, Case{0, 0.324f, 11.124f}, Case{400, 10.8f, 15.0f},
                   Case{-1000, -10.8f, 4.2f}, Case{-400, -10.8f, -6.6f}, Case{-400, -10.8f, -15.0f},
                   Case{100, 2.676f, -12.324f}}) {
        run.input->On_Drag(engine::vec2(c.drag, 35.0f));
        EXPECT_NEAR(player.pointer_pos.x, c.pointer, 1e-4f) << c.drag;
        EXPECT_EQ(player.pointer_pos.y, 0.0f);
        const vec3 p = run.character->Transform().Local_Position();
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.drag;
        EXPECT_EQ(p.y, 1.0f);
        // The character started at z 2: a drag puts it back to depth 0 but keeps its height of 1.
        EXPECT_EQ(p.z, 0.0f);
    }
}

// A drag steers by its share of the screen's width: the same finger movement on a 1x, 2x and
// 3x screen (and on a tablet's wider one) moves the character alike, event for event, and at
// the reference width the pixels count as they come. Without a reference width they always do.
TEST(Player_Control_Drag, The_Same_Share_Of_The_Screen_Steers_Alike_At_Every_Pixel_Density) {
    struct Case {
        int width;
        float reference;
        std::vector<float> expected;  // the character's x after each drag of the sequence
    };
    // Drags of 10 %, 30 %, -5 % and 0 % of the width; at 360 wide: 36, 108, -18 and 0 pixels.
    const std::vector<float> shares = {0.1f, 0.3f, -0.05f, 0.0f};
    const std::vector<float> at_reference = {1.08f, 1.08f + 3.2724f, 1.08f + 3.2724f - 0.441828f,
                                             1.08f + 3.2724f - 0.441828f - 0.01325484f};
    for (const Case& c :
         {Case{360, 360.0f, at_reference}, Case{720, 360.0f, at_reference}, Case{1080, 360.0f, at_reference},
          Case{1536, 360.0f, at_reference}, Case{1080, 0.0f, {3.24f, 6.0f, 4.674516f, 4.6347515f}}}) {
        test::Run_World run;
        engine::Screen& screen = engine::Screen::Of(run.world);
        screen.Width = c.width;
        screen.Height = c.width * 16 / 9;
        run.Straight_Track(25.0f);
        run.tiling->Scale = vec3(1, 1, 2);  // edges at ±6
        run.player->Drag_Reference_Width = c.reference;
        run.player->Walk_Speed = 1.0f;
        run.Play();
        for (size_t i = 0; i < shares.size(); ++i) {
            run.input->On_Drag(engine::vec2(shares[i] * static_cast<float>(c.width), 0.0f));
            EXPECT_NEAR(run.character->Transform().Local_Position().x, c.expected[i], 1e-4f)
                << c.width << " px wide, reference " << c.reference << ", drag " << i;
        }
    }
}

TEST_F(Player_Control_Test, Drags_After_The_Hand_Over_Leave_The_Character_On_The_Runner) {
    run.Straight_Track(5.0f);
    player.Walk_Speed = 20.0f;
    run.Play();
    run.input->On_Drag(engine::vec2(200, 0));
    // The character has to be off the centre first, or its return to the runner at the hand-over
    // would prove nothing.
    EXPECT_NE(run.character->Transform().Local_Position().x, 0.0f);
    run.Step(Frames_To_End(20.0f * 0.0625f));
    ASSERT_TRUE(player.Is_Player_Reach_Final_Fight);
    const vec3 at_fight = run.character->Transform().Position();
    EXPECT_NEAR(glm::length(at_fight - player.Transform().Position()), 0.0f, 1e-5f);
    run.input->On_Drag(engine::vec2(300, 0));
    EXPECT_EQ(run.character->Transform().Position(), at_fight);
}

TEST_F(Player_Control_Test, Completion_Pays_The_Level_Coins_Again_Times_The_Multiplier) {
    struct Case {
        int multiplier, extra;
    };
    for (Case c : {Case{0, 0}, Case{3, 120}}) {
        test::Run_World fresh;
        Enemy& enemy = fresh.Add<Enemy>("Enemy", &fresh.level->Game_Object());
        fresh.elements->Final_Enemy = &enemy;
        enemy.Set_Triggered_Multipler_Number(c.multiplier);
        // Static, so that the callback can count without capturing. An initialiser would run only
        // once for both rows, hence the separate reset.
        static int completed;
        completed = 0;
        fresh.level->Init_Level(engine::Action::From([] { ++completed; }), {});
        fresh.game->Earn_Coins(40);
        // Taken after the 40 coins are earned, so the difference holds only what completion adds:
        // 40 × 3 = 120, or nothing for a multiplier of 0.
        const int before = fresh.game->Coins;
        fresh.player->Level_Completed();
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(fresh.game->Coins - before, c.extra) << c.multiplier;
        EXPECT_EQ(fresh.Played("Success"), 1);
    }
}

TEST(Player_Control_Payout, A_Multiplied_Payout_Past_The_Int_Limit_Fills_The_Wallet_To_The_Limit) {
    test::Run_World run;
    Enemy& enemy = run.Add<Enemy>("Enemy", &run.level->Game_Object());
    run.elements->Final_Enemy = &enemy;
    enemy.Set_Triggered_Multipler_Number(10);
    run.game->Earn_Coins(INT_MAX / 4);
    run.player->Level_Completed();
    EXPECT_EQ(run.game->Coins, INT_MAX);
    EXPECT_EQ(run.game->Current_Level_Coins, INT_MAX);
}

TEST_F(Player_Control_Test, Failure_Reports_Up_And_Sounds) {
    static int failed;
    failed = 0;
    run.level->Init_Level({}, engine::Action::From([] { ++failed; }));
    player.Level_Failed();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(run.Played("Fail"), 1);
}

// The main camera comes to the follow view before the first frame, then keeps the anchor's
// height and depth exactly and closes in on its x without passing it.
TEST_F(Player_Control_Test, The_Camera_Follows_The_Anchor_Smoothing_Only_X) {
    engine::Camera& follow = run.Add<engine::Camera>("Follow_Camera");
    follow.Transform().Set_Position(vec3(0, 6, -10));
    run.anchor->Follow_Camera = &follow;
    run.Straight_Track(200.0f);
    player.Walk_Speed = 2.0f;
    run.Play();
    // Nine frames are 0.5625 s. In the whole test the runner covers about 6 of the 200, so the
    // fight's camera never takes over.
    run.Step(9);  // the glide of 0.5 s is over
    run.character->Transform().Set_Local_Position(vec3(0, 0, 0));
    run.anchor->Transform().Set_Local_Position(vec3(4, 6, -10));
    // The anchor has just been put 4 to the side, which bounds the gap of the first frame.
    float last_gap = 4.0f;
    for (int frame = 0; frame < 40; ++frame) {
        run.Step();
        const vec3 camera = run.main_camera->Transform().Position();
        const vec3 anchor = run.anchor->Transform().Position();
        EXPECT_FLOAT_EQ(camera.y, anchor.y);
        EXPECT_FLOAT_EQ(camera.z, anchor.z);
        // Signed on purpose: a camera that passed the anchor would make it negative.
        const float gap = anchor.x - camera.x;
        EXPECT_GE(gap, 0.0f);
        EXPECT_LE(gap, last_gap);
        last_gap = gap;
    }
    EXPECT_LT(last_gap, 0.01f);
}

// Behind the runner itself, not behind its turned anchor: on a bend the view does not swing
// sideways, and it follows the given share of the character's offset from the centre.
TEST(Player_Control_Camera,
     The_Camera_Stays_Behind_The_Runner_On_A_Bend_And_Follows_A_Share_Of_The_Steering) {
    for (const float share : {0.0f, 0.5f}) {
        test::Run_World run;
        run.Straight_Track(400.0f);
        run.path->Game_Object().Transform().Set_Euler_Angles(vec3(0, 10, 0));  // heading 10° off +z
        // A small label: well inside the picture, so nothing pushes the camera.
        run.popup_canvas->Reference_Resolution = engine::vec2(0.2f, 0.1f);
        run.anchor->Keep_In_View = &run.character->Game_Object();
        run.anchor->Follow_Share = share;
        run.player->Walk_Speed = 5.0f;
        run.Play();
        run.character->Transform().Set_Local_Position(vec3(2, 0, 0));
        run.Step(30);
        run.player->Walk_Speed = 0.0f;  // and the camera settles
        run.Step(60);
        const float runner = run.player->Transform().Position().x;
        const float offset = run.character->Transform().Position().x - runner;
        EXPECT_NEAR(offset, 2.0f * std::cos(glm::radians(10.0f)), 1e-3f);
        EXPECT_NEAR(run.main_camera->Transform().Position().x, runner + share * offset, 0.02f) << share;
        EXPECT_FLOAT_EQ(run.main_camera->Transform().Position().z, run.anchor->Transform().Position().z);
    }
}

// However quickly the finger flicks, the character stays in the picture: the camera, still
// easing after a jump from edge to edge, is pushed along as far as that takes.
TEST(Player_Control_Camera, A_Flick_Across_The_Track_Pushes_The_Camera_To_Keep_The_Character_In_The_Picture) {
    test::Run_World run;
    engine::Screen& screen = engine::Screen::Of(run.world);
    screen.Width = 1080;
    screen.Height = 2520;  // 9:21
    engine::Camera& follow = run.Add<engine::Camera>("Follow_Camera", &run.anchor->Game_Object());
    follow.Transform().Set_Local_Euler_Angles(vec3(30, 0, 0));
    run.anchor->Follow_Camera = &follow;
    run.popup_canvas->Reference_Resolution = engine::vec2(2.6f, 1.0f);  // a label's size
    run.anchor->Keep_In_View = &run.character->Game_Object();
    run.anchor->Edge_Margin = 0.1f;
    engine::Object& body = run.world.Create_Object("Body", &run.character->Game_Object());
    body.Add_Component<engine::Mesh_Renderer>().Mesh = engine::Mesh_Kind::Box;
    body.Transform().Set_Local_Position(vec3(0, 1, 0));
    body.Transform().Set_Local_Scale(vec3(1, 2, 1));
    run.Straight_Track(400.0f);
    run.tiling->Scale = vec3(1, 1, 1.5f);  // edges at ±4.5, within one drag's reach of each other
    run.player->Walk_Speed = 5.0f;
    run.Play();
    run.Step(4);
    const auto reach = [&] {  // the farthest corner of the body from the picture's middle, in x
        const glm::mat4 view_proj =
            run.main_camera->Projection_Matrix(1080.0f / 2520.0f) * run.main_camera->View_Matrix();
        float out = 0.0f;
        for (int i = 0; i < 8; ++i) {
            const vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            const glm::vec4 clip =
                view_proj * (body.Transform().World_From_Local() * glm::vec4(corner, 1.0f));
            out = std::max(out, std::abs(clip.x / clip.w));
        }
        return out;
    };
    EXPECT_LT(reach(), 0.5f) << "the body starts in the middle";
    for (const float drag : {400.0f, -800.0f, 800.0f}) {
        run.input->On_Drag(engine::vec2(drag, 0.0f));
        ASSERT_NEAR(std::abs(run.character->Transform().Local_Position().x), 4.5f, 1e-4f);
        for (int frame = 0; frame < 20; ++frame) {
            run.Step();
            EXPECT_LE(reach(), 0.9f + 1e-3f) << "drag " << drag << ", frame " << frame;
        }
    }
    // At the edge, from the runner's own place, the body would be out of the picture.
    run.anchor->Keep_In_View = nullptr;
    run.Step(40);
    EXPECT_GT(reach(), 1.0f);
}

}  // namespace

namespace {

// A track object without its two components is a level-data fault: the checker names it and
// the runner stays waiting with one log line instead of calling through nothing.
TEST(Player_Control_Data, A_Track_Object_Without_Its_Components_Is_Named_And_Not_Walked) {
    // The bare object replaces the world's own track in the level elements; each of the two
    // missing components counts as one problem.
    test::Run_World run;
    engine::Object& bare = run.world.Create_Object("Bare_Track", &run.level->Game_Object());
    run.elements->Level_Spline = &bare;
    engine::Data_Check check;
    run.elements->Check_Data(check);
    ASSERT_EQ(check.Problems().size(), 2u);
    EXPECT_NE(check.Problems()[0].Text().find("Level_Elements: field \"Level_Spline\": object "
                                              "\"Level_Control/Bare_Track\" has no Spline_Path"),
              std::string::npos)
        << check.Problems()[0].Text();

    engine::Log_Capture log;
    run.player->Walk_Speed = 10.0f;
    run.Play();
    run.Step(5);
    // One line after five frames shows that the message is not repeated each frame.
    EXPECT_EQ(log.Count("Player_Control: Level_Elements.Level_Spline needs a Spline_Path and a "
                        "Spline_Mesh_Tiling; the runner does not start"),
              1);
    // A walking runner would have covered 5 × 0.625 = 3.125 by now.
    EXPECT_EQ(run.player->Current_Position, 0.0f);
    EXPECT_EQ(run.level->Current_Section, e_Level_Section::Run_Section);
}

}  // namespace
