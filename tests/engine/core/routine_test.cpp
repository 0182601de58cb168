/*
 * Steps a World by hand with chosen frame times to check when routines resume and when they end.
 * Code up to a routine's first wait runs inside Start_Routine and the rest inside Step, so the
 * tests start, step, then read a log. The timed waits log the frame or physics count they came
 * back on, which pins the exact moment. The second half has routines stop, destroy or start others
 * during a Step, and logs to a static list that outlives their objects.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/test_support.h"

namespace {

struct Runner : engine::Component {
    std::vector<std::string> log;
    engine::Routine Wait_Scaled(double s) {
        log.push_back("begin");
        co_await engine::Wait_Seconds(s);
        log.push_back("scaled@" + std::to_string(World().Time().Frame_Count));
    }
    engine::Routine Wait_Real(double s) {
        co_await engine::Wait_Real_Seconds(s);
        log.push_back("real@" + std::to_string(World().Time().Frame_Count));
    }
    engine::Routine Wait_Physics() {
        co_await engine::Wait_Physics_Step();
        log.push_back("physics@" + std::to_string(World().Time().Physics_Step_Count));
    }
    // Has no end of its own, so something must stop it or destroy its object. It logs nothing
    // before its first wait, so starting it leaves the log as it was.
    engine::Routine Forever() {
        for (;;) {
            co_await engine::Wait_Frame();
            log.push_back("tick");
        }
    }
};

}  // namespace

TEST(Routines, FirstStepRunsInsideStartAndScaledWaitsFollowTheTimeScale) {
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Runner>();
    r.Start_Routine(r.Wait_Scaled(1.0));
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"}));

    w.Time().Time_Scale = 0.0f;
    test::Step_Frames(w, 200, 0.1f);  // 20 s of real time, no game time
    EXPECT_EQ(r.log.size(), 1u);

    w.Time().Time_Scale = 0.5f;
    test::Step_Frames(w, 19, 0.1f);  // 1.9 s of real time = 0.95 s of game time
    EXPECT_EQ(r.log.size(), 1u);
    // The twentieth half-speed frame brings game time to 20 x 0.05 = 1.0 s. Paused frames still
    // count as frames, hence 200 + 19 + 1 = 220.
    w.Step(0.1f);
    EXPECT_EQ(r.log.back(), "scaled@220");
}

TEST(Routines, ZeroWaitFiresOnALaterFrameAndRealWaitIgnoresTheTimeScale) {
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Runner>();
    r.Start_Routine(r.Wait_Scaled(0.0));
    EXPECT_EQ(r.log.size(), 1u);
    w.Step(1.0f / 60);
    EXPECT_EQ(r.log.back(), "scaled@1");

    w.Time().Time_Scale = 0.0f;
    r.Start_Routine(r.Wait_Real(0.49));
    // 29 of these frames make 0.483 s and 30 make 0.5 s, so the 0.49 s wait ends on the thirtieth.
    // One frame ran earlier, hence 31.
    test::Step_Frames(w, 30, 1.0f / 60);
    EXPECT_EQ(r.log.back(), "real@31");
}

TEST(Routines, PhysicsWaitsEndAfterTheNextPhysicsStepAtAnyFrameRate) {
    struct Case {
        float frame_dt;
        int frames_until_fired;
    };
    // Fixed step 0.02 s: a 0.05 s frame steps physics in its first frame; a 0.005 s frame
    // needs four frames before a step runs.
    for (const Case c : {Case{0.05f, 1}, Case{0.005f, 4}}) {
        engine::World w(test::Test_Options());
        auto& r = w.Create_Object("R").Add_Component<Runner>();
        r.Start_Routine(r.Wait_Physics());
        int frames = 0;
        // The bound turns a wait that never ends into a failed check instead of a hang.
        while (r.log.empty() && frames < 100) {
            w.Step(c.frame_dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_until_fired) << "frame dt " << c.frame_dt;
        // A 0.05 s frame has room for two 0.02 s steps, yet the count read is 1: the routine
        // resumes right after the first step, not once the frame's physics is over.
        EXPECT_EQ(r.log.back(), "physics@1");
    }
}

TEST(Routines, StopWithTheirObjectAndByHandle) {
    engine::World w(test::Test_Options());
    engine::Object& o = w.Create_Object("R");
    auto& r = o.Add_Component<Runner>();
    engine::Routine_Handle h = r.Start_Routine(r.Forever());
    w.Step(0.01f);
    EXPECT_EQ(r.log.size(), 1u);

    o.Set_Active(false);
    EXPECT_FALSE(w.Routine_Running(h));
    o.Set_Active(true);
    w.Step(0.01f);
    EXPECT_EQ(r.log.size(), 1u);  // a deactivated object's routines do not come back

    h = r.Start_Routine(r.Forever());
    r.Stop_Routine(h);
    w.Step(0.01f);
    EXPECT_EQ(r.log.size(), 1u);

    r.Start_Routine(r.Forever());
    EXPECT_EQ(w.Routine_Count(), 1u);
    w.Destroy(o);
    w.Step(0.01f);
    EXPECT_EQ(w.Routine_Count(), 0u);

    // Starting on an inactive object is refused.
    engine::Object& off = w.Create_Object("Off");
    auto& r2 = off.Add_Component<Runner>();
    off.Set_Active(false);
    test::Quiet_Log quiet;
    EXPECT_FALSE(r2.Start_Routine(r2.Forever()));
}

TEST(Clock, FrameTimeIsCappedAndThePhysicsStepCanChangeWhileRunning) {
    engine::World w(test::Test_Options());
    w.Time().Maximum_Physics_Steps = 100;  // the cap on steps per frame is tested apart
    w.Step(2.0f);
    EXPECT_FLOAT_EQ(w.Time().Unscaled_Delta_Time, 1.0f / 3.0f);
    EXPECT_DOUBLE_EQ(w.Time().Real_Time, 2.0);
    const long long steps = w.Time().Physics_Step_Count;
    EXPECT_EQ(steps, 16);  // 0.333 s at 0.02 s per step
    w.Time().Fixed_Delta_Time = 0.01f;
    w.Step(0.1f);
    // The first frame leaves about 0.013 s over (0.333 - 16 x 0.02), so 0.1 s more can give 11
    // steps of 0.01 s instead of 10. The tolerance allows for that.
    EXPECT_NEAR(static_cast<double>(w.Time().Physics_Step_Count - steps), 10.0, 1.0);
}

namespace {

// Keeps its lines between tests too, so a test that uses it has to clear it first.
std::vector<std::string>& Edge_Log() {
    static std::vector<std::string> log;
    return log;
}

// Routines that stop, destroy and start things while the World walks its routine table.
struct Edge_Runner : engine::Component {
    // Read when the routines resume, not when they start, so the test can fill them from
    // Start_Routine's results as long as it does so before the next Step.
    engine::Routine_Handle self, victim;
    engine::Routine Stops_Itself() {
        co_await engine::Wait_Frame();
        // The routine's own code goes on from here, so a stop must not free its state at once.
        Stop_Routine(self);
        Edge_Log().push_back("self: runs on to its next wait");
        co_await engine::Wait_Frame();
        Edge_Log().push_back("self: never");
    }
    engine::Routine Victim() {
        co_await engine::Wait_Frame();
        Edge_Log().push_back("victim: never");
    }
    engine::Routine Stops_The_Victim() {
        co_await engine::Wait_Frame();
        Stop_Routine(victim);
    }
    engine::Routine Destroys_Its_Object() {
        co_await engine::Wait_Frame();
        World().Destroy(Game_Object());
        Edge_Log().push_back("destroyer: on until the frame ends");
        co_await engine::Wait_Frame();
        Edge_Log().push_back("destroyer: never");
    }
    engine::Routine Spawns(int n) {
        co_await engine::Wait_Frame();
        for (int i = 0; i < n; ++i) Start_Routine(Child());
        co_await engine::Wait_Frame();
        Edge_Log().push_back("spawner: next frame");
    }
    engine::Routine Child() {
        Edge_Log().push_back("child: first step");
        co_await engine::Wait_Frame();
        Edge_Log().push_back("child: next frame");
    }
};

size_t Count(const std::string& line) {
    return static_cast<size_t>(std::count(Edge_Log().begin(), Edge_Log().end(), line));
}

}  // namespace

TEST(Routines, StopAndStartFromInsideOtherRoutinesWhileTheTableIsWalked) {
    Edge_Log().clear();
    engine::World w(test::Test_Options());
    auto& r = w.Create_Object("R").Add_Component<Edge_Runner>();
    r.self = r.Start_Routine(r.Stops_Itself());
    r.Start_Routine(r.Stops_The_Victim());  // an earlier slot than the victim, so it runs first
    // Victim and stopper wait for the same frame, so the stop must take effect within the pass
    // already running, or the victim would log later in it.
    r.victim = r.Start_Routine(r.Victim());
    // Far more than the table holds at first, started from inside the resume pass.
    r.Start_Routine(r.Spawns(200));
    w.Step(1.0f / 60);
    EXPECT_EQ(Count("self: runs on to its next wait"), 1u);
    EXPECT_EQ(Count("child: first step"), 200u);
    EXPECT_EQ(Count("child: next frame"), 0u) << "a routine started during the pass waits for the next frame";
    EXPECT_FALSE(w.Routine_Running(r.self));
    EXPECT_FALSE(w.Routine_Running(r.victim));
    // The 200 children and the spawner are waiting; the stopper has finished, and the other two
    // were stopped.
    EXPECT_EQ(w.Routine_Count(), 201u);

    w.Step(1.0f / 60);
    EXPECT_EQ(Count("child: next frame"), 200u);
    EXPECT_EQ(Count("spawner: next frame"), 1u);
    EXPECT_EQ(Count("self: never") + Count("victim: never"), 0u);
    EXPECT_EQ(w.Routine_Count(), 0u);

    // Destroying its own object: the routine runs on to its wait, then goes with the object.
    r.Start_Routine(r.Destroys_Its_Object());
    test::Step_Frames(w, 3);
    EXPECT_EQ(Count("destroyer: on until the frame ends"), 1u);
    EXPECT_EQ(Count("destroyer: never"), 0u);
    EXPECT_EQ(w.Routine_Count(), 0u);
    EXPECT_EQ(w.Object_Count(), 0u);
}
