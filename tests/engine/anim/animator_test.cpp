/*
 * Checks how an animator picks, plays, chains and refuses clips, and how the animation files
 * behind them are loaded and shared. A world loads a rig from a scene or builds one in code, the
 * animator ties the file's tracks to child transforms by path, and each step moves the state's
 * time on and poses those children relative to their rest pose. The first step starts the default
 * state unless Play came earlier, so most tests step once before they look at anything. The last
 * test runs the shipped runner clips on a model made of bare objects.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include "engine/anim/animation_set.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/object_copy.h"
#include "engine/core/world.h"
#include "tests/engine/services/temp_dir.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

// Compares each component on its own. The default tolerance suits positions and scales, while
// callers that compare angles in degrees pass 0.05. A failure is reported at these lines and not
// at the caller's, so a caller that loops needs a SCOPED_TRACE to tell which item failed.
void Expect_Near(vec3 actual, vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rig of tests/data/scenes/Animator_Rig.json: Body (rest y 1) with Head, and Arm, under
// an animator on animations/Rig.json that starts in "Swing".
struct Animator_Rig : ::testing::Test {
    test::Quiet_Log quiet;
    // Declared before the world, so it is built first and destroyed last, and it also catches what
    // is logged while the scene loads.
    engine::Log_Capture log;
    engine::World world{test::Test_Options()};
    // This pointer and the three below point into objects the world owns, so they are good only
    // while the world and its rig live.
    engine::Animator* animator = nullptr;
    engine::Transform* body = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* arm = nullptr;

    // Loads the scene but takes no step, so every test begins before the default state has
    // started.
    void SetUp() override {
        const engine::Scene_Result r = world.Load_Scene_Now("Animator_Rig");
        ASSERT_TRUE(r.Ok) << r.Error;
        engine::Object* rig = world.Find_Path(r.Handle, "Rig");
        animator = rig->Get_Component<engine::Animator>();
        body = rig->Transform().Find("Body");
        head = rig->Transform().Find("Body/Head");
        arm = rig->Transform().Find("Arm");
    }
    vec3 Arm_Angles() const { return arm->Local_Euler_Angles(); }
};

TEST_F(Animator_Rig, Default_State_Loops_With_Offsets_On_The_Rest_Pose) {
    world.Step(0.25f);  // starts "Swing" and advances it
    EXPECT_EQ(animator->Current_State(), "Swing");
    Expect_Near(engine::Euler_From_Quat(arm->Local_Rotation()), {45, 0, 0}, 0.05f);
    Expect_Near(body->Local_Position(), {0, 1.5f, 0});  // rest y 1 plus half of 2
    Expect_Near(arm->Local_Position(), {0.5f, 1, 0});   // no position keys: left alone
    test::Step_Frames(world, 4, 0.25f);                 // 1.25 s: a quarter into the second loop
    EXPECT_NEAR(animator->State_Time(), 0.25f, 1e-4f);
    Expect_Near(engine::Euler_From_Quat(arm->Local_Rotation()), {45, 0, 0}, 0.05f);
}

TEST_F(Animator_Rig, Clip_That_Does_Not_Loop_Goes_On_To_Next_Or_Holds_Its_Last_Key) {
    world.Step(0.1f);
    animator->Play("Grow");
    world.Step(0.25f);
    Expect_Near(body->Local_Scale(), vec3(2.0f));
    // 0.25 s plus 0.3 s makes 0.55 s, past the clip's end. The change of state has to undo the
    // doubled scale, because the state that follows has no scale keys to overwrite it.
    world.Step(0.3f);  // past 0.5 s: on to "Swing", which leaves the scale at rest
    EXPECT_EQ(animator->Current_State(), "Swing");
    Expect_Near(body->Local_Scale(), vec3(1.0f));

    animator->Play("Fall");  // no next: holds
    test::Step_Frames(world, 5, 0.3f);
    EXPECT_EQ(animator->Current_State(), "Fall");
    Expect_Near(body->Local_Position(), {0, 0, 0});  // rest y 1, last key -1
    Expect_Near(engine::Euler_From_Quat(head->Local_Rotation()), {0, 0, 40}, 0.05f);
    // "Fall" does not drive the arm: "Swing" left it at rest when it stopped.
    Expect_Near(engine::Euler_From_Quat(arm->Local_Rotation()), {0, 0, 0}, 0.05f);
}

// A refused Play must leave the running state, its time and the pose as they were. The rotation is
// compared exactly, since no step lies between the two readings.
TEST_F(Animator_Rig, Unknown_State_Logs_One_Line_And_Changes_Nothing) {
    world.Step(0.25f);
    const engine::quat before = arm->Local_Rotation();
    animator->Play("Fly");
    EXPECT_EQ(log.Count("Animator: no state \"Fly\" in animations/Rig.json"), 1);
    EXPECT_EQ(animator->Current_State(), "Swing");
    EXPECT_NEAR(animator->State_Time(), 0.25f, 1e-5f);
    EXPECT_EQ(arm->Local_Rotation(), before);
    EXPECT_FALSE(animator->Has_State("Fly"));
    EXPECT_TRUE(animator->Has_State("Fall"));
}

// No step follows Play here, so Play itself must put the pose of time zero on the rig. Playing the
// state that is already current counts as a restart and is not ignored.
TEST_F(Animator_Rig, Known_State_Restarts_From_Time_Zero) {
    world.Step(0.25f);
    animator->Play("Swing");
    EXPECT_EQ(animator->State_Time(), 0.0f);
    Expect_Near(engine::Euler_From_Quat(arm->Local_Rotation()), {0, 0, 0}, 0.05f);
    Expect_Near(body->Local_Position(), {0, 1, 0});
}

TEST_F(Animator_Rig, Missing_Child_Is_Reported_Once_And_The_Other_Tracks_Play) {
    const std::string line =
        "animations/Rig.json: state \"Lost\": track \"Tail\": no child \"Tail\" under \"Rig\"";
    // Counted before any step or Play: the missing child is reported when the tracks are bound
    // during loading, so playing the state twice below must add no further line.
    EXPECT_EQ(log.Count(line), 1);
    animator->Play("Lost");
    world.Step(0.25f);
    animator->Play("Lost");
    test::Step_Frames(world, 2, 0.25f);
    EXPECT_EQ(log.Count(line), 1);
    // The second Play restarted the clip, so this is the pose at 0.5 s. The arm rests at z 0 and
    // its track still moves it to 2, although the track beside it has no child to drive.
    Expect_Near(arm->Local_Position(), {0.5f, 1, 2});
}

TEST_F(Animator_Rig, Level_Check_Names_Missing_Children_And_An_Unknown_Default_State) {
    animator->Default_State = "Nope";
    engine::Data_Check check;
    animator->Check_Data(check);
    // An assert, because the lines below index both entries. The missing child comes first, under
    // the field that names the file, then the unknown state.
    ASSERT_EQ(check.Problems().size(), 2u);
    EXPECT_EQ(check.Problems()[0].Field, "Controller");
    EXPECT_NE(check.Problems()[0].Message.find("state \"Lost\": track \"Tail\""), std::string::npos);
    EXPECT_EQ(check.Problems()[1].Field, "Default_State");
    EXPECT_EQ(check.Problems()[1].Message, "no state \"Nope\" in animations/Rig.json");
}

// Clip time follows scaled time: two steps of 0.25 s at half speed give 0.25 s, and a step at
// scale zero adds nothing.
TEST_F(Animator_Rig, Slow_Motion_Slows_The_Clip) {
    world.Time().Time_Scale = 0.5f;
    test::Step_Frames(world, 2, 0.25f);
    EXPECT_NEAR(animator->State_Time(), 0.25f, 1e-5f);
    world.Time().Time_Scale = 0.0f;
    world.Step(0.25f);
    EXPECT_NEAR(animator->State_Time(), 0.25f, 1e-5f);
}

TEST(Animator, Play_Before_Start_Wins_Over_The_Default_State) {
    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    const engine::Scene_Result r = world.Load_Scene_Now("Animator_Rig");
    ASSERT_TRUE(r.Ok) << r.Error;
    auto* animator = world.Find_Path(r.Handle, "Rig")->Get_Component<engine::Animator>();
    // Asked for before the first step, so the start that happens in that step must not replace it
    // with "Swing".
    animator->Play("Fall");
    world.Step(0.1f);
    EXPECT_EQ(animator->Current_State(), "Fall");
}

TEST(Animator, Controller_Set_In_Code_After_Creation_Is_Read_At_Start) {
    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    engine::Object& rig = world.Create_Object("Rig");
    world.Create_Object("Arm", &rig);
    world.Create_Object("Body", &rig);
    // With no batch open, the component is created here, before its fields are set. The file named
    // afterwards is therefore picked up only when the first step starts the animator.
    auto& animator = rig.Add_Component<engine::Animator>();
    animator.Controller = "animations/Rig.json";
    animator.Default_State = "Swing";
    test::Step_Frames(world, 2, 0.25f);
    EXPECT_EQ(animator.Current_State(), "Swing");
    // Two steps of 0.25 s reach 0.5 s, where the arm stands at 90 degrees, twice the 45 it has at
    // 0.25 s.
    Expect_Near(engine::Euler_From_Quat(rig.Transform().Find("Arm")->Local_Rotation()), {90, 0, 0}, 0.05f);
}

// Reading an animator's fields (a copy, the live watch's list of files) before its creation
// wiped the file the scene gave it, so it played nothing once activated.
TEST(Animator, Fields_Read_Before_Creation_Keep_The_Scene_File) {
    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    // The batch holds creation back long enough to switch the rig off. The rig is then still not
    // created when Copy_Object reads its fields, and creation waits for Set_Active(true) on each
    // of the two.
    world.Begin_Batch();
    const engine::Scene_Result r = world.Load_Scene_Now("Animator_Rig");
    ASSERT_TRUE(r.Ok) << r.Error;
    engine::Object* rig = world.Find_Path(r.Handle, "Rig");
    rig->Set_Active(false);
    world.End_Batch();
    engine::Object& copy = engine::Copy_Object(*rig, nullptr);
    rig->Set_Active(true);
    copy.Set_Active(true);
    world.Step(0.1f);
    EXPECT_EQ(rig->Get_Component<engine::Animator>()->Current_State(), "Swing");
    EXPECT_EQ(copy.Get_Component<engine::Animator>()->Current_State(), "Swing");
}

TEST(Animator, Missing_File_Is_A_Load_Error_Naming_Object_And_Field) {
    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    const engine::Scene_Result r = world.Load_Scene_Now("Animator_Missing_File");
    ASSERT_FALSE(r.Ok);
    // Each part is looked for separately, so the wording may change as long as the scene file, the
    // object, the field and the missing file are all named.
    for (const char* part : {"Animator_Missing_File.json", "Rig", "Controller", "animations/Nowhere.json"})
        EXPECT_NE(r.Error.find(part), std::string::npos) << r.Error;
}

TEST(Animation_Files, Are_Read_Once_While_Held_And_Again_After) {
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "animations");
    const auto file = dir.Path() / "animations/A.json";
    test_support::Write_Bytes(file, R"({"states": {"One": {}}})");
    std::string error;
    auto first = engine::Load_Animation_Set(dir.Path(), "animations/A.json", error);
    ASSERT_NE(first, nullptr) << error;
    test_support::Write_Bytes(file, R"({"states": {"Two": {}}})");
    // The same pointer comes back although the file has changed, since a held set is shared and
    // not read again. The returned temporary is gone by the end of this statement, which leaves
    // "first" as the only holder for the reset below.
    EXPECT_EQ(engine::Load_Animation_Set(dir.Path(), "animations/A.json", error), first);
    first.reset();
    auto again = engine::Load_Animation_Set(dir.Path(), "animations/A.json", error);
    ASSERT_NE(again, nullptr) << error;
    // Find gives an index, so 0 means the first state of the newly read file.
    EXPECT_EQ(again->Find("Two"), 0);

    test_support::Write_Bytes(file, "{");
    EXPECT_EQ(engine::Load_Animation_Set(dir.Path(), "animations/B.json", error), nullptr);
    EXPECT_NE(error.find("B.json"), std::string::npos) << error;
    // The reason is checked as well as the null result: /etc/passwd exists on ordinary Unix
    // systems, so the refusal has to come from the path and not from a failed open.
    for (const char* outside : {"../A.json", "/etc/passwd", ""}) {
        EXPECT_EQ(engine::Load_Animation_Set(dir.Path(), outside, error), nullptr) << outside;
        EXPECT_NE(error.find("inside the assets folder"), std::string::npos) << error;
    }
}

TEST(Animation_Files, Broken_File_Is_Logged_With_Its_Reason_And_Plays_Nothing) {
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.Path() / "animations");
    test_support::Write_Bytes(dir.Path() / "animations/Bad.json", R"({"states": {"Run": {"loop": 1}}})");
    engine::World world{test::Test_Options(dir.Path().string())};
    engine::Object& rig = world.Create_Object("Rig");
    // Inside the batch the Controller is set before the component is created, so the file is read
    // at End_Batch and its error can be checked without a step.
    world.Begin_Batch();
    auto& animator = rig.Add_Component<engine::Animator>();
    animator.Controller = "animations/Bad.json";
    world.End_Batch();
    EXPECT_TRUE(log.Contains("animations/Bad.json: state \"Run\": \"loop\": expected true or false"));
    // One bad value rejects the whole file, so "Run" is unknown even though the file names it.
    animator.Play("Run");
    EXPECT_EQ(log.Count("Animator: no state \"Run\" in animations/Bad.json"), 1);
    EXPECT_EQ(animator.Current_State(), "");
}

}  // namespace

namespace {

// The shipped file on the humanoid the character models are built as.
TEST(Runner_Animations, Every_Part_Binds_And_Evolve_Ends_At_Rest_Before_Run) {
    test::Quiet_Log quiet;
    engine::Log_Capture log;
    engine::World world{test::Test_Options(RUNNER_SOURCE_ASSETS_DIR)};
    engine::Object& model = world.Create_Object("Model");
    std::vector<engine::Transform*> parts;
    for (const char* name : {"Body", "Head", "Arm_L", "Arm_R", "Leg_L", "Leg_R"}) {
        engine::Object& part = world.Create_Object(name, &model);
        part.Transform().Set_Local_Position(vec3(0.3f, 1.0f, 0.1f));
        parts.push_back(&part.Transform());
    }
    // The model's own transform is checked with its parts, since clips can turn the root too, as
    // "Death" does below.
    parts.push_back(&model.Transform());
    world.Begin_Batch();
    auto& animator = model.Add_Component<engine::Animator>();
    animator.Controller = "animations/Runner.json";
    animator.Default_State = "Run";
    world.End_Batch();
    // A track without a matching child would have logged a line by now. The front() in the message
    // is evaluated only when the check fails, so an empty log is no problem.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().Text;
    for (const char* state : {"Idle", "Run", "Evolve", "Shoot", "Death"})
        EXPECT_TRUE(animator.Has_State(state));

    world.Step(0.1f);
    EXPECT_EQ(animator.Current_State(), "Run");
    animator.Play("Evolve");
    // Just before its end the model is back at rest: the next model takes its place then.
    test::Step_Frames(world, 99, 0.01f);
    EXPECT_EQ(animator.Current_State(), "Evolve");
    for (engine::Transform* t : parts) {
        SCOPED_TRACE(t->Owner().Name());
        // The dot product with the identity is the cosine of half the angle, so 0.999 allows about
        // 5 degrees. The absolute value is needed because a quaternion and its negative are the
        // same rotation.
        EXPECT_GT(std::abs(glm::dot(t->Local_Rotation(), engine::quat(1, 0, 0, 0))), 0.999f);
        Expect_Near(t->Local_Scale(), vec3(1.0f), 0.02f);
    }
    // 99 steps made 0.99 s and these two make 1.01 s, so the clip must hand over to "Run" at about
    // one second.
    test::Step_Frames(world, 2, 0.01f);
    EXPECT_EQ(animator.Current_State(), "Run");

    // Death lays the model on its back: its up ends pointing backwards.
    animator.Play("Death");
    test::Step_Frames(world, 20, 0.1f);
    // A turn of -90 degrees about X takes up (0, 1, 0) to (0, 0, -1). The limit of -0.99 leaves
    // about 8 degrees of play.
    EXPECT_LT((model.Transform().Local_Rotation() * engine::Vec3_Up).z, -0.99f);
}

}  // namespace
