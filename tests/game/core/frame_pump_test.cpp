/*
 * Drives the listener lists of Game_Control through a stepped world and checks which listeners
 * run, in what order and how often. The fixture makes one control and three Recorders, r1 to r3,
 * which write lines such as "r1.A" to one shared log. On binds a recorder's method as an action;
 * Frame empties the log, steps the world once and returns what was written. Some recorder methods
 * call the control from inside a pass, which tests changes to a list while it is being walked.
 */
#include <gtest/gtest.h>

#include "game/core/game_control.h"
#include "tests/test_support.h"

namespace {

// Listeners that note their calls and can act on the game control mid-pass.
struct Recorder : engine::Component {
    // The fixture sets log, gc and name on each recorder before any listener can run; Note writes
    // through log without a null check.
    std::vector<std::string>* log = nullptr;
    Game_Control* gc = nullptr;
    Recorder* other = nullptr;
    std::string name;

    void Note(const char* what) { log->push_back(name + "." + what); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    void Complete_Level() {
        // Noted before the level ends, because Level_Completed calls the stop and complete
        // listeners before it returns.
        Note("Complete");
        gc->Level_Completed();
    }
    void Append_Other() {
        Note("Append");
        gc->Add_Update_Listener(engine::Bind<&Recorder::A>(other));
    }
    void Remove_Self() {
        Note("Remove_Self");
        // A freshly bound action equals the one added earlier if method and receiver match, so
        // nobody has to keep the original.
        gc->Remove_Update_Listener(engine::Bind<&Recorder::Remove_Self>(this));
    }
    void Stop() { Note("Stop"); }
    void Complete() { Note("Complete_Listener"); }
    void Fail() { Note("Fail_Listener"); }
    void Play() { Note("Play"); }
    void Slow() { Note("Slow"); }
    void Fixed() { Note("Fixed"); }
};

class Frame_Pump : public ::testing::Test {
  protected:
    Frame_Pump() {
        gc = &world.Create_Object("Game_Control").Add_Component<Game_Control>();
        for (const char* n : {"r1", "r2", "r3"}) {
            auto& r = world.Create_Object(n).Add_Component<Recorder>();
            r.log = &log;
            r.gc = gc;
            r.name = n;
            rs.push_back(&r);
        }
        // Only r1 gets a partner, so Append_Other may be bound for index 0 alone.
        rs[0]->other = rs[2];
    }
    // Indexes start at 0 and names at 1: On<&Recorder::A>(0) shows up as "r1.A".
    template <auto M>
    engine::Action On(int i) {
        return engine::Bind<M>(rs[static_cast<size_t>(i)]);
    }
    std::vector<std::string> Frame(float dt = 1.0f / 60) {
        log.clear();
        world.Step(dt);
        return log;
    }
    using Lines = std::vector<std::string>;

    test::Quiet_Log quiet;
    engine::World world{test::Test_Options()};
    Game_Control* gc = nullptr;
    std::vector<Recorder*> rs;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Frame_Pump, DuplicateAddsKeepOneEntryAndUnknownRemovesDoNothing) {
    gc->Add_Update_Listener(On<&Recorder::A>(0));
    gc->Add_Update_Listener(On<&Recorder::A>(0));
    gc->Add_Update_Listener(On<&Recorder::B>(0));
    gc->Remove_Update_Listener(On<&Recorder::C>(1));
    gc->Play_Level();
    EXPECT_EQ(Frame(), (Lines{"r1.A", "r1.B"}));
    gc->Remove_Update_Listener(On<&Recorder::A>(0));
    EXPECT_EQ(Frame(), (Lines{"r1.B"}));
}

TEST_F(Frame_Pump, PlayingGatesThePumpsButNotTheLevelEvents) {
    gc->Add_Update_Listener(On<&Recorder::A>(0));
    gc->Add_Fixed_Update_Listener(On<&Recorder::Fixed>(0));
    gc->Add_Slow_Update_Listener(On<&Recorder::Slow>(0));
    gc->Add_Level_Play_Listener(On<&Recorder::Play>(1));
    gc->Add_Level_Stop_Listener(On<&Recorder::Stop>(1));
    gc->Add_Level_Complete_Listener(On<&Recorder::Complete>(1));
    gc->Add_Level_Fail_Listener(On<&Recorder::Fail>(1));
    // One second in all, long enough for physics steps and 0.1 s slow ticks to fall due if the
    // pumps were running.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Frame(0.05f).empty());

    log.clear();
    gc->Level_Completed();
    EXPECT_EQ(log, (Lines{"r2.Stop", "r2.Complete_Listener"}));
    log.clear();
    gc->Level_Failed();
    EXPECT_EQ(log, (Lines{"r2.Stop", "r2.Fail_Listener"}));
    log.clear();
    gc->Play_Level();
    EXPECT_EQ(log, (Lines{"r2.Play"}));
    const Lines f = Frame(0.05f);  // 0.05 s: two physics steps, then the update
    // Counted instead of compared as a whole, so a slow tick in this frame would not matter.
    EXPECT_EQ(std::count(f.begin(), f.end(), "r1.Fixed"), 2);
    EXPECT_EQ(std::count(f.begin(), f.end(), "r1.A"), 1);
}

TEST_F(Frame_Pump, ALevelEndedMidPassFinishesThatPassOnly) {
    gc->Add_Update_Listener(On<&Recorder::A>(0));
    gc->Add_Update_Listener(On<&Recorder::Complete_Level>(1));
    gc->Add_Update_Listener(On<&Recorder::C>(2));
    gc->Play_Level();
    // The playing flag is not looked at between listeners: r2 ends the level, r3 still gets its
    // call, and the next frame is empty.
    EXPECT_EQ(Frame(), (Lines{"r1.A", "r2.Complete", "r3.C"}));
    EXPECT_FALSE(gc->Playing);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(Frame_Pump, AppendedListenersRunInTheSamePassAndSelfRemovalSkipsTheNextOnce) {
    gc->Add_Update_Listener(On<&Recorder::Append_Other>(0));
    gc->Play_Level();
    EXPECT_EQ(Frame(), (Lines{"r1.Append", "r3.A"}));

    // Both entries have to go, the appended one too, so that the second half starts from an empty
    // list.
    gc->Remove_Update_Listener(On<&Recorder::Append_Other>(0));
    gc->Remove_Update_Listener(On<&Recorder::A>(2));
    gc->Add_Update_Listener(On<&Recorder::Remove_Self>(0));
    gc->Add_Update_Listener(On<&Recorder::B>(1));
    gc->Add_Update_Listener(On<&Recorder::C>(2));
    // The pass goes by position in the live list. When r1 at position 0 removes itself, r2 moves
    // to 0 and r3 to 1, so position 1 is now r3 and r2 is missed once.
    EXPECT_EQ(Frame(), (Lines{"r1.Remove_Self", "r3.C"}));
    EXPECT_EQ(Frame(), (Lines{"r2.B", "r3.C"}));
}

TEST_F(Frame_Pump, SlowTicksFollowScaledTimeAtMostOncePerFrame) {
    gc->Add_Slow_Update_Listener(On<&Recorder::Slow>(0));
    gc->Play_Level();
    int ticks = 0;
    for (int i = 0; i < 60; ++i) ticks += static_cast<int>(Frame(1.0f / 60).size());
    // A tick is due every six frames, where rounding can push it into the next one; hence the
    // tolerance of one.
    EXPECT_NEAR(ticks, 10, 1);  // one second of 0.1 s ticks

    ticks = 0;
    for (int i = 0; i < 10; ++i) ticks += static_cast<int>(Frame(0.25f).size());
    // These frames cover 2.5 s, or 25 intervals, yet missed ticks are not made up.
    EXPECT_EQ(ticks, 10);  // frames longer than the interval: one tick each

    world.Time().Time_Scale = 0.0f;
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Frame(0.1f).empty());
}

TEST_F(Frame_Pump, ADestroyedListenerIsSkippedUntilItUnregisters) {
    gc->Add_Update_Listener(On<&Recorder::A>(0));
    gc->Add_Update_Listener(On<&Recorder::B>(1));
    gc->Play_Level();
    world.Destroy(rs[0]->Game_Object());
    // The log of the frame in which the object goes is not checked, only that of the one after it.
    Frame();
    EXPECT_EQ(Frame(), (Lines{"r2.B"}));
}
