/*
 * Drives tweens through a headless world in fixed time steps and compares what they write with
 * values worked out by hand. The fixture's factory makes each tween on a transform, a camera or a
 * plain float; time passes for it in world.Step, while killing or completing it through a handle
 * acts at once. Counting callbacks show whether and how often a tween completed or was killed.
 * Values in mid-flight are compared with a tolerance, but many end values must match exactly.
 * Later tests cover sequences, destroyed targets and the reuse of records.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_runner.h"
#include "tests/test_support.h"

namespace {

using engine::vec3;

// The action holds a pointer to the count, not a copy, so the int must outlive any tween that may
// still call it.
engine::Action Counter(int& count) {
    return engine::Action::From([c = &count] { ++*c; });
}

void Expect_Vec3_Near(vec3 a, vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Same rotation, whichever sign the quaternion has.
void Expect_Rotation_Near(engine::quat a, engine::quat b, float tol = 1e-4f) {
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means no difference. The default tolerance of 1e-4 lets through about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, tol);
}

class Tween_Test : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::Set_Console(false); }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    // The order of these members matters: each one below is initialised from one above it, and the
    // world, being first, is destroyed last.
    test::Headless_World world;
    engine::Tweens tweens = engine::Tweens::Of(world);
    engine::Object& object = world.Create_Object("Target");
    engine::Transform& t = object.Transform();
};

TEST_F(Tween_Test, Move_Runs_From_The_Start_Value_To_The_End_Value) {
    t.Set_Position(vec3(1, 2, 3));
    int done = 0;
    engine::Tween tw =
        tweens.Move(t, vec3(5, 2, -1), 1.0f).Set_Ease(engine::Ease::Linear).On_Complete(Counter(done));
    Steps(5, 0.1f);
    // Half of the second has passed: x is halfway from 1 to 5, z halfway from 3 to -1, and y has
    // equal ends.
    Expect_Vec3_Near(t.Position(), vec3(3, 2, 1));
    EXPECT_TRUE(tw.Is_Active());
    Steps(5, 0.1f);
    EXPECT_EQ(t.Position(), vec3(5, 2, -1));  // exactly, not nearly
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.Is_Active());
    // Steps after the end must not fire the callback again.
    Steps(3, 0.1f);
    EXPECT_EQ(done, 1);
}

TEST_F(Tween_Test, World_And_Local_Targets_Differ_Under_A_Moved_Parent) {
    engine::Object& parent = world.Create_Object("Parent");
    parent.Transform().Set_Position(vec3(10, 0, 0));
    engine::Object& a = world.Create_Object("A", &parent);
    engine::Object& b = world.Create_Object("B", &parent);
    // The world target (1, 1, 1) means a local position of (-9, 1, 1) under the parent at x = 10.
    // The same numbers as a local target end at world x = 11.
    tweens.Move(a.Transform(), vec3(1, 1, 1), 0.5f);
    tweens.Local_Move(b.Transform(), vec3(1, 1, 1), 0.5f);
    tweens.Scale(parent.Transform(), vec3(1, 1, 1), 0.5f);  // stays, so the check below holds
    // 30 steps of 0.02 s make 0.6 s, enough to pass the end of the 0.5 s tweens.
    Steps(30, 0.02f);
    Expect_Vec3_Near(a.Transform().Position(), vec3(1, 1, 1));
    Expect_Vec3_Near(b.Transform().Position(), vec3(11, 1, 1));
}

TEST_F(Tween_Test, Rotations_Take_The_Shortest_Way) {
    engine::Object& child = world.Create_Object("Child", &object);
    t.Set_Euler_Angles(vec3(0, 90, 0));
    // Local: 0 to 270 degrees of yaw goes the short way, through -45.
    tweens.Local_Rotate(child.Transform(), vec3(0, 270, 0), 1.0f).Set_Ease(engine::Ease::Linear);
    // World: the child's world end rotation is reached whatever the parent's turn.
    engine::Object& other = world.Create_Object("Other", &object);
    // The parent is already turned by 90 degrees of yaw, so writing this rotation as a local one
    // would miss the target.
    const engine::quat world_target = engine::Quat_From_Euler(vec3(30, -60, 10));
    tweens.Rotate(other.Transform(), world_target, 1.0f);
    Steps(5, 0.1f);
    Expect_Rotation_Near(child.Transform().Local_Rotation(), engine::Quat_From_Euler(vec3(0, -45, 0)));
    Steps(5, 0.1f);
    // -90 and 270 degrees of yaw are the same rotation, so the short way still ends on the
    // requested angle.
    Expect_Rotation_Near(child.Transform().Local_Rotation(), engine::Quat_From_Euler(vec3(0, -90, 0)));
    Expect_Rotation_Near(other.Transform().Rotation(), world_target);
}

TEST_F(Tween_Test, Field_Of_View_And_Float) {
    auto& cam = object.Add_Component<engine::Camera>();
    cam.Field_Of_View = 60.0f;
    // The tween writes into this variable directly, so it must stay alive until the tween has
    // ended.
    float value = 2.0f;
    tweens.Field_Of_View(cam, 40.0f, 0.5f).Set_Ease(engine::Ease::Linear);
    tweens.Float(value, 4.0f, 0.5f).Set_Ease(engine::Ease::In_Quad);
    Steps(1, 0.25f);
    // Halfway in time, the linear tween has covered 10 of its 20 degrees. In_Quad gives 0.5^2 =
    // 0.25, so the float has gained a quarter of its change of 2.
    EXPECT_NEAR(cam.Field_Of_View, 50.0f, 1e-4f);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    Steps(1, 0.25f);
    EXPECT_EQ(cam.Field_Of_View, 40.0f);
    EXPECT_EQ(value, 4.0f);
}

TEST_F(Tween_Test, Punch_Scale_Swings_And_Returns_Exactly_To_Its_Start) {
    struct Case {
        vec3 start;
        float elasticity;
        float dt;
    };
    // The cases vary elasticity and frame time together; at 0.07 s a punch of 0.25 s is over in
    // about four steps, so the exact return cannot depend on fine stepping.
    for (const Case c : {Case{vec3(1), 1.0f, 1.0f / 60}, Case{vec3(0.7f, 1.3f, 2.1f), 0.0f, 0.033f},
                         Case{vec3(1), 0.5f, 0.07f}}) {
        t.Set_Local_Scale(c.start);
        int done = 0;
        tweens.Punch_Scale(t, vec3(0.5f), 0.25f, 10, c.elasticity).On_Complete(Counter(done));
        float highest = -1e9f, lowest = 1e9f;
        // Runs until the callback fires, as the number of steps differs with the frame time. The
        // time limit inside turns a tween that never completes into a failure instead of an
        // endless loop.
        while (done == 0) {
            world.Step(c.dt);
            highest = std::max(highest, t.Local_Scale().x - c.start.x);
            lowest = std::min(lowest, t.Local_Scale().x - c.start.x);
            ASSERT_LT(world.Time().Time, 10.0);
        }
        EXPECT_EQ(t.Local_Scale(), c.start);
        EXPECT_GT(highest, 0.1f);
        EXPECT_LE(highest, 0.5f);
        // With no elasticity the scale swings only to the punched side of its start; with some it
        // must also swing below the start.
        if (c.elasticity == 0.0f)
            EXPECT_GE(lowest, 0.0f);
        else
            EXPECT_LT(lowest, -0.01f);
    }
}

TEST_F(Tween_Test, Shake_Position_Stays_Within_Strength_And_Returns_Exactly_To_Its_Start) {
    for (bool fade_out : {true, false}) {
        t.Set_Position(vec3(3, -1, 7));
        int done = 0;
        tweens.Shake_Position(t, 0.5f, vec3(0.25f), 10, 90.0f, fade_out).On_Complete(Counter(done));
        float furthest = 0.0f;
        while (done == 0) {
            world.Step(1.0f / 60);
            const vec3 d = t.Position() - vec3(3, -1, 7);
            // The strength is a limit for each axis, so the length of the offset may be greater
            // than 0.25.
            for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(d[i]), 0.25f + 1e-5f);
            furthest = std::max(furthest, glm::length(d));
            ASSERT_LT(world.Time().Time, 10.0);
        }
        EXPECT_EQ(t.Position(), vec3(3, -1, 7));
        // The upper bound alone would also accept a shake that never moves anything.
        EXPECT_GT(furthest, 0.02f);
    }
}

TEST_F(Tween_Test, Shake_Position_Rides_Along_With_A_Moving_Parent) {
    engine::Object& runner = world.Create_Object("Runner");
    engine::Transform& anchor = world.Create_Object("Anchor", &runner).Transform();
    anchor.Set_Local_Position(vec3(0, 3, -5));
    int done = 0;
    tweens.Shake_Position(anchor, 0.5f, vec3(0.25f)).On_Complete(Counter(done));
    while (done == 0) {
        // The parent moves between steps, so a shake that kept writing a world position taken at
        // its start would fall behind by 0.2 a frame.
        runner.Transform().Set_Position(runner.Transform().Position() + vec3(0, 0, 0.2f));  // runs on
        world.Step(1.0f / 60);
        // Measures the offset from the place where the anchor would rest on the parent now, which
        // leaves just the shake.
        const vec3 d = anchor.Position() - runner.Transform().Transform_Point(vec3(0, 3, -5));
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(d[i]), 0.25f + 1e-4f) << "shaken where it goes";
        ASSERT_LT(world.Time().Time, 10.0);
    }
    EXPECT_EQ(anchor.Local_Position(), vec3(0, 3, -5)) << "back in its place on the parent";
}

TEST_F(Tween_Test, Yoyo_Loops_Go_There_And_Back) {
    // The hammer's swing: 1 s out, 1 s back, for ever.
    engine::Tween tw = tweens.Local_Rotate(t, vec3(0, 0, -90), 1.0f)
                           .Set_Ease(engine::Ease::Linear)
                           .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Yoyo);
    // Each block of 25 steps is 0.5 s, half a swing: -45, -90, -45 again on the way back, then 0.
    Steps(25, 0.02f);
    Expect_Rotation_Near(t.Local_Rotation(), engine::Quat_From_Euler(vec3(0, 0, -45)));
    Steps(25, 0.02f);
    Expect_Rotation_Near(t.Local_Rotation(), engine::Quat_From_Euler(vec3(0, 0, -90)));
    Steps(25, 0.02f);
    Expect_Rotation_Near(t.Local_Rotation(), engine::Quat_From_Euler(vec3(0, 0, -45)));
    Steps(25, 0.02f);
    Expect_Rotation_Near(t.Local_Rotation(), engine::quat(1, 0, 0, 0));
    // Ten more seconds are five full swings there and back, and the endless tween must still be
    // running.
    Steps(500, 0.02f);
    EXPECT_TRUE(tw.Is_Active());
}

TEST_F(Tween_Test, Finite_Yoyo_With_An_Even_Count_Ends_Where_It_Began) {
    t.Set_Local_Position(vec3(1, 0, 0));
    int done = 0;
    tweens.Local_Move(t, vec3(3, 0, 0), 0.5f)
        .Set_Loops(2, engine::Loop_Type::Yoyo)
        .On_Complete(Counter(done));
    // Two loops of 0.5 s fill these 50 steps: from 1 out to 3 and back to 1. The callback counts
    // the whole tween, not each loop.
    Steps(50, 0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.Local_Position(), vec3(1, 0, 0));
}

TEST_F(Tween_Test, Incremental_Loops_Add_The_Change_Again) {
    // The punch trap's spin: 2 degrees per 0.01 s, default easing, endless.
    tweens.Local_Rotate(t, vec3(0, 2, 0), 0.01f)
        .Set_Loops(engine::Endless_Loops, engine::Loop_Type::Incremental);
    // 100 steps of 0.01 s are 100 loops of 2 degrees, so 200 in all. The wider tolerance of 1e-3
    // allows about 5 degrees.
    Steps(100, 0.01f);
    Expect_Rotation_Near(t.Local_Rotation(), engine::Quat_From_Euler(vec3(0, 200, 0)), 1e-3f);

    engine::Object& mover = world.Create_Object("Mover");
    tweens.Local_Move(mover.Transform(), vec3(0, 0, 2), 1.0f).Set_Loops(3, engine::Loop_Type::Incremental);
    // 150 steps are 3 s, one for each loop, and each loop adds 2 to z: 2, 4, 6.
    Steps(150, 0.02f);
    EXPECT_EQ(mover.Transform().Local_Position(), vec3(0, 0, 6));
}

TEST_F(Tween_Test, Restart_Loops_Jump_Back_To_The_Start) {
    int done = 0;
    tweens.Local_Move(t, vec3(4, 0, 0), 1.0f)
        .Set_Ease(engine::Ease::Linear)
        .Set_Loops(3, engine::Loop_Type::Restart)
        .On_Complete(Counter(done));
    Steps(125, 0.01f);  // a quarter into the second loop
    Expect_Vec3_Near(t.Local_Position(), vec3(1, 0, 0), 1e-3f);
    // That makes 3.25 s in all, past the three loops of 1 s. The last loop stays at its end value
    // instead of jumping back.
    Steps(200, 0.01f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.Local_Position(), vec3(4, 0, 0));
}

TEST_F(Tween_Test, Kill_Stops_Where_It_Is_And_Kill_With_Completion_Jumps_To_The_End) {
    int completed = 0, killed = 0;
    engine::Tween a =
        tweens.Local_Move(t, vec3(10, 0, 0), 1.0f).On_Complete(Counter(completed)).On_Kill(Counter(killed));
    Steps(10, 0.02f);
    const vec3 where = t.Local_Position();
    // A plain kill fires On_Kill but not On_Complete, and leaves the position as the last step
    // wrote it.
    a.Kill();
    Steps(10, 0.02f);
    EXPECT_EQ(t.Local_Position(), where);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(a.Is_Active());
    a.Kill(true);  // a finished handle does nothing
    EXPECT_EQ(completed, 0);

    engine::Tween b =
        tweens.Local_Move(t, vec3(0, 5, 0), 1.0f).On_Complete(Counter(completed)).On_Kill(Counter(killed));
    Steps(1, 0.02f);
    // Completing by hand needs no further step: the end value is written and both callbacks fire,
    // so a completed tween also counts as killed.
    b.Complete();
    EXPECT_EQ(t.Local_Position(), vec3(0, 5, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 2);
}

TEST_F(Tween_Test, Kill_By_Target_Leaves_Other_Targets_Running) {
    engine::Object& other = world.Create_Object("Other");
    engine::Tween a = tweens.Local_Move(t, vec3(1), 1.0f);
    engine::Tween b = tweens.Punch_Scale(t, vec3(1), 1.0f);
    engine::Tween c = tweens.Local_Move(other.Transform(), vec3(1), 1.0f);
    Steps(1, 0.1f);
    // Passing the object catches tweens on its transform, whatever property they change, and
    // returns how many were killed. With completion asked for, the move jumps to its end, while
    // the punch ends at the scale it started from.
    EXPECT_EQ(tweens.Kill(object, true), 2);
    EXPECT_FALSE(a.Is_Active());
    EXPECT_FALSE(b.Is_Active());
    EXPECT_TRUE(c.Is_Active());
    EXPECT_EQ(t.Local_Position(), vec3(1));
    EXPECT_EQ(t.Local_Scale(), vec3(1));
    EXPECT_EQ(tweens.Active_Count(), 1u);
}

TEST_F(Tween_Test, Time_Scale_Zero_Freezes_Scaled_Tweens_Only) {
    engine::Object& other = world.Create_Object("Other");
    tweens.Local_Move(t, vec3(1, 0, 0), 1.0f).Set_Ease(engine::Ease::Linear);
    tweens.Local_Move(other.Transform(), vec3(1, 0, 0), 1.0f).Set_Ease(engine::Ease::Linear).Set_Unscaled();
    world.Time().Time_Scale = 0.0f;
    // 0.5 s of real time: nothing for the scaled tween, half the way for the unscaled one.
    Steps(25, 0.02f);
    EXPECT_EQ(t.Local_Position(), vec3(0));
    Expect_Vec3_Near(other.Transform().Local_Position(), vec3(0.5f, 0, 0));
    world.Time().Time_Scale = 0.5f;
    // Another 0.5 s at half speed gives the scaled tween 0.25 s, while the unscaled one reaches
    // its full second.
    Steps(25, 0.02f);
    Expect_Vec3_Near(t.Local_Position(), vec3(0.25f, 0, 0));
    Expect_Vec3_Near(other.Transform().Local_Position(), vec3(1, 0, 0));
}

TEST_F(Tween_Test, Delay_Waits_And_The_Start_Value_Is_Read_When_It_Ends) {
    tweens.Local_Move(t, vec3(10, 0, 0), 1.0f).Set_Ease(engine::Ease::Linear).Set_Delay(0.5f);
    // 0.4 s, so the delay of 0.5 s still has 0.1 s to go.
    Steps(20, 0.02f);
    EXPECT_EQ(t.Local_Position(), vec3(0));
    t.Set_Local_Position(vec3(6, 0, 0));  // moved by other code while waiting
    // Of these 0.6 s the delay takes 0.1, leaving half of the move: 6 + (10 - 6) * 0.5 = 8. A
    // start value read when the tween was made would give 5 instead.
    Steps(30, 0.02f);
    Expect_Vec3_Near(t.Local_Position(), vec3(8, 0, 0), 1e-3f);
    Steps(50, 0.02f);
    EXPECT_EQ(t.Local_Position(), vec3(10, 0, 0));
}

TEST_F(Tween_Test, A_Destroyed_Target_Stops_Its_Tween_Without_Completing) {
    engine::Object& doomed = world.Create_Object("Doomed");
    auto& cam = doomed.Add_Component<engine::Camera>();
    int completed = 0, killed = 0;
    engine::Tween move = tweens.Shake_Position(doomed.Transform(), 1.0f, 1.0f)
                             .On_Complete(Counter(completed))
                             .On_Kill(Counter(killed));
    engine::Tween fov =
        tweens.Field_Of_View(cam, 10.0f, 1.0f).On_Complete(Counter(completed)).On_Kill(Counter(killed));
    engine::Sequence seq = tweens.Sequence();
    // One member loses its target and the other keeps it, so the sequence has to go on with a
    // member missing.
    seq.Insert(0.0f, tweens.Local_Move(doomed.Transform(), vec3(1), 1.0f))
        .Insert(0.0f, tweens.Local_Move(t, vec3(2), 1.0f))
        .On_Complete(Counter(completed));
    Steps(5, 0.02f);
    world.Destroy(doomed);
    Steps(60, 0.02f);  // ASan would see a write to the freed transform or camera
    EXPECT_FALSE(move.Is_Active());
    EXPECT_FALSE(fov.Is_Active());
    // One kill each for the shake and the field of view; neither adds to completed, whose single
    // count further down comes from the sequence.
    EXPECT_EQ(killed, 2);
    // The sequence's other member carries on and the sequence completes.
    EXPECT_EQ(t.Local_Position(), vec3(2));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(seq.Is_Active());

    // Gone before its turn came: nothing reads the freed transform to find a start value.
    engine::Object& early = world.Create_Object("Early");
    engine::Sequence later = tweens.Sequence();
    // Both tweens on this object would start at 0.1 s, but it is destroyed before the first step.
    // The member of the sequence still gets its On_Kill, which raises the count to 3.
    later.Insert(0.1f, tweens.Punch_Scale(early.Transform(), vec3(1), 0.2f).On_Kill(Counter(killed)));
    engine::Tween alone = tweens.Move(early.Transform(), vec3(1), 0.2f).Set_Delay(0.1f);
    world.Destroy(early);
    Steps(20, 0.02f);
    EXPECT_EQ(killed, 3);
    EXPECT_FALSE(alone.Is_Active());
    EXPECT_FALSE(later.Is_Active());
}

TEST_F(Tween_Test, Sequence_Runs_Its_Members_Side_By_Side_And_Ends_With_The_Longest) {
    engine::Object& other = world.Create_Object("Other");
    int seq_done = 0, short_done = 0;
    engine::Sequence seq = tweens.Sequence();
    seq.Insert(0.0f, tweens.Local_Move(t, vec3(1, 0, 0), 0.2f).On_Complete(Counter(short_done)))
        .Insert(0.0f, tweens.Local_Move(other.Transform(), vec3(0, 1, 0), 0.6f))
        .Append(tweens.Scale(t, vec3(2), 0.2f))
        .On_Complete(Counter(seq_done));
    // Append starts after the longest member so far, not after the last one inserted by length:
    // 0.6 + 0.2 = 0.8.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.8f);
    EXPECT_EQ(tweens.Active_Count(), 1u);  // the members run inside the sequence
    // At 0.3 s the short move is over, the long one is still running and the scale has not begun.
    Steps(15, 0.02f);
    EXPECT_EQ(short_done, 1);
    EXPECT_EQ(t.Local_Position(), vec3(1, 0, 0));
    EXPECT_EQ(t.Local_Scale(), vec3(1));  // appended: not started yet
    EXPECT_EQ(seq_done, 0);
    // Now 0.9 s in all, past the end at 0.8. The short member's callback must not have fired
    // again.
    Steps(30, 0.02f);
    EXPECT_EQ(other.Transform().Local_Position(), vec3(0, 1, 0));
    EXPECT_EQ(t.Local_Scale(), vec3(2));
    EXPECT_EQ(seq_done, 1);
    EXPECT_EQ(short_done, 1);
}

TEST_F(Tween_Test, A_Started_Tween_Cannot_Join_A_Sequence) {
    // Has to exist before the Insert below, so that the message is caught.
    engine::Log_Capture log;
    engine::Tween running = tweens.Local_Move(t, vec3(1), 1.0f);
    Steps(1, 0.02f);
    engine::Sequence seq = tweens.Sequence();
    seq.Insert(0.0f, running);
    EXPECT_TRUE(log.Contains("sequence"));
    // The refused tween adds no length to the sequence, and it goes on by itself to its end.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.0f);
    Steps(60, 0.02f);
    EXPECT_EQ(t.Local_Position(), vec3(1));
}

TEST_F(Tween_Test, Pause_Holds_And_Play_Resumes) {
    engine::Tween tw = tweens.Local_Move(t, vec3(1, 0, 0), 1.0f).Set_Ease(engine::Ease::Linear);
    Steps(10, 0.02f);
    tw.Pause();
    // Time spent paused is not made up later: 0.2 s before and 0.2 s after give 0.4 of the way.
    Steps(10, 0.02f);
    Expect_Vec3_Near(t.Local_Position(), vec3(0.2f, 0, 0));
    tw.Play();
    Steps(10, 0.02f);
    Expect_Vec3_Near(t.Local_Position(), vec3(0.4f, 0, 0));
}

TEST_F(Tween_Test, Freed_Records_Are_Reused_And_Old_Handles_Stay_Harmless) {
    engine::Tween old = tweens.Local_Move(t, vec3(1), 0.02f);
    Steps(3, 0.02f);
    const size_t pool = tweens.Runner().Pool_Size();
    for (int round = 0; round < 5; ++round) {
        // The target equals the current time scale, so these tweens fill the pool without changing
        // the speed of the clock.
        for (int i = 0; i < 100; ++i) tweens.Float(world.Time().Time_Scale, 1.0f, 0.02f);
        Steps(3, 0.02f);
    }
    // 500 tweens were made, but no more than 100 at a time, so the pool must not grow with the
    // total.
    EXPECT_LE(tweens.Runner().Pool_Size(), std::max<size_t>(pool, 100));
    // The old handle's record now belongs to another tween; the handle must not touch it.
    engine::Tween fresh = tweens.Local_Move(t, vec3(7), 1.0f);
    old.Kill();
    old.Set_Ease(engine::Ease::In_Back);
    EXPECT_FALSE(old.Is_Active());
    EXPECT_TRUE(fresh.Is_Active());
}

TEST_F(Tween_Test, Callbacks_May_Make_Tweens_While_The_Pool_Grows) {
    engine::Tweens::Init(world, engine::Tween_Settings{engine::Ease::Out_Quad, 1});
    struct Spawner {
        // Captures nothing and finds the world and the target by itself, by way of the current
        // world and the object's name.
        static void Spawn() {
            engine::World& w = *engine::World::Current();
            auto tw = engine::Tweens::Of(w);
            for (int i = 0; i < 200; ++i)
                tw.Local_Move(w.Find_Root(w.Main_Scene(), "Target")->Transform(), vec3(1), 0.1f);
        }
    };
    int done = 0;
    for (int i = 0; i < 5; ++i)
        tweens.Local_Move(t, vec3(2), 0.02f).On_Complete(engine::Action::From([] { Spawner::Spawn(); }));
    tweens.Local_Move(t, vec3(2), 0.02f).On_Complete(Counter(done));
    // This one step ends all six tweens, and five of their callbacks make 200 new ones each, so
    // records are added while the runner is still going through its tweens.
    Steps(1, 0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.Active_Count(), 1000u);  // started next frame, not during the pass
    // 0.2 s is twice the length of the new tweens, which take the target from 2 back to 1.
    Steps(10, 0.02f);
    EXPECT_EQ(tweens.Active_Count(), 0u);
    EXPECT_EQ(t.Local_Position(), vec3(1));
}

}  // namespace
