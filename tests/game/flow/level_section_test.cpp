// Stages inside a level: hidden until started, and the sample stage's hand-over.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/core/quorv.h"
#include "game/flow/sample_section.h"
#include "game/input/input_control.h"
#include "tests/test_support.h"

namespace {
using engine::vec2;

// A stage whose own start and end can be watched and called.
class Probe_Stage : public Level_Section {
  public:
    using Level_Section::Start_Section;
    int Starts = 0;
    void On_Pointer_Down(vec2) override {}
    void On_Drag(vec2) override {}
    void On_Pointer_Up(vec2) override {}
    void End() { End_Section(); }

  protected:
    // The public overload that takes a callback shows the stage and then calls this one.
    // Overriding it here would hide that overload by name, hence the using declaration above.
    void Start_Section() override { ++Starts; }
};

class Level_Stages : public ::testing::Test {
  protected:
    void SetUp() override {
        Quorv::Clear();
        engine::Object& o = world.Create_Object("Input_Control");
        world.Begin_Batch();
        input = &o.Add_Component<Input_Control>();
        // Set before the batch closes, so whatever runs at its end already finds the input control
        // in place.
        Quorv::Input_Control = input;
        world.End_Batch();
        // Keeps the positions and not just a count, so a test can check where a press ended.
        input->Add_Pointer_Up_Listener(Input_Control::Listener::From([this](vec2 p) { ups.push_back(p); }));
    }
    void TearDown() override { Quorv::Clear(); }

    template <class T>
    T& Make_Stage() {
        engine::Object& o = world.Create_Object("Stage");
        world.Begin_Batch();
        T& stage = o.Add_Component<T>();
        world.End_Batch();
        return stage;
    }
    engine::Action Counter() {
        return engine::Action::From([this] { ++completions; });
    }
    void Run_For(double seconds) {
        // Measured in game time, so the clock must be moving or the loop never ends. The small
        // tolerance keeps rounding in the summed steps from adding a frame.
        const double end = world.Time().Time + seconds;
        while (world.Time().Time + 1e-6 < end) world.Step(0.02f);
    }

    test::Headless_World world;
    Input_Control* input = nullptr;
    std::vector<vec2> ups;
    int completions = 0;
};

}  // namespace

TEST_F(Level_Stages, AStageHidesUntilStartedAndEachStartReplacesTheCallback) {
    Probe_Stage& stage = Make_Stage<Probe_Stage>();
    EXPECT_FALSE(stage.Game_Object().Active_Self());
    stage.End();  // no callback yet: nothing happens

    int first = 0;
    stage.Start_Section(engine::Action::From([&first] { ++first; }));
    // The stage shows itself on start; the test never activates it.
    EXPECT_TRUE(stage.Game_Object().Active_Self());
    EXPECT_EQ(stage.Starts, 1);
    stage.Start_Section(Counter());
    EXPECT_EQ(stage.Starts, 2);
    stage.End();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(stage.Game_Object().Active_Self()) << "the starter decides what follows the end";
}

TEST_F(Level_Stages, CompletingWithAFingerDownEndsThePressThenHandsOverASecondLater) {
    // Input is turned off first, so finding it on afterwards proves that the stage's start enabled
    // it.
    input->Disable_Input();
    Sample_Section& stage = Make_Stage<Sample_Section>();
    stage.Start_Section(Counter());
    EXPECT_TRUE(input->Input_Enabled);

    input->On_Pointer_Down({100, 200});
    input->On_Drag({10, -5});
    stage.Button_Clicked();
    // The drag is an offset from the press: 100 + 10 and 200 - 5 give the release point, reported
    // exactly once.
    EXPECT_EQ(ups, (std::vector<vec2>{{110, 195}}));
    EXPECT_FALSE(input->Input_Enabled);

    // The checks at 0.9 and 1.1 seconds enclose the one-second delay, and the two seconds after
    // them show that the callback is not repeated.
    Run_For(0.9);
    EXPECT_EQ(completions, 0);
    Run_For(0.2);
    EXPECT_EQ(completions, 1);
    Run_For(2.0);
    EXPECT_EQ(completions, 1);
}

TEST_F(Level_Stages, TheHandOverWaitsInGameTime) {
    Sample_Section& stage = Make_Stage<Sample_Section>();
    stage.Start_Section(Counter());
    world.Time().Time_Scale = 0.25f;
    stage.Button_Clicked();
    for (int i = 0; i < 150; ++i) world.Step(0.02f);  // 3 s of real time, 0.75 s of game time
    EXPECT_EQ(completions, 0);
    // Another 1.2 s of real time adds 0.3 s of game time, which makes 1.05 s and passes the
    // one-second delay.
    for (int i = 0; i < 60; ++i) world.Step(0.02f);
    EXPECT_EQ(completions, 1);
}
