/*
 * Checks which sounds and haptics the audio control asks for, using recorders that log the calls,
 * and then checks the sounds held by the real main scene. The control gathers its audio sources
 * once, at its creation step, and afterwards finds them by name in that list, so the objects below
 * it must be in place before the batch ends. The continuous haptic is a timed routine, tested by
 * stepping the world in small frames and counting impacts. The main scene tests load the scene
 * itself and inspect the clips, groups and looping.
 */
#include "game/services/audio_control.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/audio/audio_recorder.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "game/core/quorv.h"
#include "tests/test_support.h"

using engine::Audio_Call_Kind;
using engine::Haptic_Kind;

namespace {

// Audio_Control with its sounds, built the way the main scene holds them:
//   Audio_Control / Group / Twin     (first "Twin" in hierarchy order)
//   Audio_Control / Twin
//   Audio_Control / Hidden           (inactive at creation)
//   Audio_Control / <each named sound>
struct Audio_Control_Test : ::testing::Test {
    engine::World world;
    // Members are initialised in the order declared, so the world exists before the two recorders
    // are added to it, and both are there before SetUp creates the control.
    engine::Audio_Recorder& audio = world.Add_System<engine::Audio_Recorder>(world.Options().Assets_Root);
    engine::Haptic_Recorder& haptics = world.Add_System<engine::Haptic_Recorder>();
    Audio_Control* control = nullptr;
    engine::Audio_Source* first_twin = nullptr;
    engine::Audio_Source* second_twin = nullptr;
    engine::Audio_Source* hidden = nullptr;

    engine::Audio_Source* Add(const std::string& name, engine::Object& parent, const std::string& clip) {
        auto& s = world.Create_Object(name, &parent).Add_Component<engine::Audio_Source>();
        s.Clip.Path = "sounds/" + clip + ".wav";
        return &s;
    }

    void SetUp() override {
        engine::Log::Set_Console(false);
        // Until the batch ends no creation step runs, so the control gathers its sources after all
        // of them exist and after Hidden has been switched off.
        world.Begin_Batch();
        engine::Object& root = world.Create_Object("Audio_Control");
        control = &root.Add_Component<Audio_Control>();
        engine::Object& group = world.Create_Object("Group", &root);
        first_twin = Add("Twin", group, "Menu_Click");
        second_twin = Add("Twin", root, "Menu_Click");
        hidden = Add("Hidden", root, "Menu_Click");
        hidden->Game_Object().Set_Active(false);
        // Hadouken is added last, and the restart test relies on that when it takes the last
        // gathered source.
        for (const char* name :
             {"Success", "Fail", "Menu_Click", "Buy_Item", "New_Item", "Gain_Coin", "Hadouken"})
            Add(name, root, name);
        world.End_Batch();
    }

    int Medium() const { return haptics.Count(Haptic_Kind::Medium_Impact); }
    void Run(float seconds, float dt = 0.01f) {
        // Half a frame of slack absorbs the rounding error of the running sum: 0.11 s in frames of
        // 0.01 s makes 11 steps, not 10 or 12.
        for (float t = 0.0f; t < seconds - dt * 0.5f; t += dt) world.Step(dt);
    }
};

}  // namespace

TEST_F(Audio_Control_Test, Finds_Sounds_By_Exact_Name_First_In_Hierarchy) {
    // Two Twins and seven named sounds make nine; Hidden would be the tenth.
    EXPECT_EQ(control->Audio_Sources.size(), 9u) << "the inactive source is not gathered";

    control->Play("Twin");
    EXPECT_TRUE(first_twin->Is_Playing());
    EXPECT_FALSE(second_twin->Is_Playing());
    second_twin->Play();
    control->Stop_Play("Twin");
    EXPECT_FALSE(first_twin->Is_Playing());
    EXPECT_TRUE(second_twin->Is_Playing()) << "only the first of two alike is ever stopped";

    // Switching the object on later does not add it to the gathered list, so the name is still
    // unknown. The next calls cover a name in the wrong case and names that do not exist, which do
    // nothing.
    hidden->Game_Object().Set_Active(true);
    control->Play("Hidden");
    control->Play("twin");
    control->Play("Nothing_Here");
    control->Stop_Play("Nothing_Here");
    EXPECT_FALSE(hidden->Is_Playing());
    EXPECT_EQ(audio.Count(Audio_Call_Kind::Play, "Hidden"), 0);
    EXPECT_EQ(audio.Count(Audio_Call_Kind::Play, "Twin"), 2);  // ours and the direct one

    Add("Late", control->Game_Object(), "Menu_Click");
    control->Play("Late");
    EXPECT_EQ(audio.Count(Audio_Call_Kind::Play, "Late"), 0) << "sources added later are not found";
}

TEST_F(Audio_Control_Test, Play_Restarts_A_Playing_Sound) {
    control->Play("Hadouken");
    world.Step(0.3f);
    control->Play("Hadouken");
    const auto calls = audio.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].Kind, Audio_Call_Kind::Play);
    // The clip lasts 1 s: had the second play not restarted it, it would end at 1.0 s.
    Run(0.9f, 0.1f);
    EXPECT_TRUE(control->Audio_Sources.back()->Is_Playing());
    control->Stop_Play("Hadouken");
    EXPECT_FALSE(control->Audio_Sources.back()->Is_Playing());
}

TEST_F(Audio_Control_Test, Randomized_Pitch_Is_Drawn_In_Range_And_Stays) {
    // With a spread of zero the range shrinks to a single value, so the pitch must be exactly 1.
    control->Play("Gain_Coin", 0.0f);
    ASSERT_EQ(audio.Calls().back().Kind, Audio_Call_Kind::Play);
    EXPECT_EQ(audio.Calls().back().Pitch, 1.0f);

    std::set<float> drawn;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // Seeding before each draw makes the run repeatable. A spread of 0.2 means a pitch from
        // 0.8 to 1.2.
        engine::Random::Seed(seed);
        control->Play("Gain_Coin", 0.2f);
        const float p = audio.Calls().back().Pitch;
        EXPECT_GE(p, 0.8f);
        EXPECT_LE(p, 1.2f);
        drawn.insert(p);
    }
    // Leaves room for a few equal draws among the 40 but fails if the pitch is fixed or takes just
    // a few values.
    EXPECT_GT(drawn.size(), 30u);

    const float kept = audio.Calls().back().Pitch;
    control->Play("Gain_Coin");
    EXPECT_EQ(audio.Calls().back().Kind, Audio_Call_Kind::Play);
    EXPECT_EQ(audio.Calls().back().Pitch, kept) << "a plain play keeps the drawn pitch";
}

TEST_F(Audio_Control_Test, Named_Operations_Play_Their_Sounds) {
    struct Case {
        void (*op)(Audio_Control&);
        const char* sound;
    } cases[] = {{[](Audio_Control& a) { a.Play_Success(); }, "Success"},
                 {[](Audio_Control& a) { a.Play_Fail(); }, "Fail"},
                 {[](Audio_Control& a) { a.Play_Menu_Click(); }, "Menu_Click"},
                 {[](Audio_Control& a) { a.Play_Buy_Item(); }, "Buy_Item"},
                 {[](Audio_Control& a) { a.Play_New_Item(); }, "New_Item"}};
    for (const Case& c : cases) {
        c.op(*control);
        EXPECT_EQ(audio.Count(Audio_Call_Kind::Play, c.sound), 1) << c.sound;
    }
    // Five operations and five calls in total: none of them plays or stops anything besides its
    // own sound.
    EXPECT_EQ(audio.Total_Calls(), 5u);
}

TEST_F(Audio_Control_Test, Haptic_Operations_Ask_For_Their_Kind_Hosted_Here) {
    struct Case {
        void (*op)(Audio_Control&);
        Haptic_Kind kind;
    } cases[] = {{[](Audio_Control& a) { a.Play_Haptic_Heavy(); }, Haptic_Kind::Heavy_Impact},
                 {[](Audio_Control& a) { a.Play_Haptic_Medium(); }, Haptic_Kind::Medium_Impact},
                 {[](Audio_Control& a) { a.Play_Haptic_Success(); }, Haptic_Kind::Success},
                 {[](Audio_Control& a) { a.Play_Haptic_Failure(); }, Haptic_Kind::Failure}};
    for (const Case& c : cases) c.op(*control);
    const auto r = haptics.Requests();
    // The requests are matched to the table by position, so the count must be right before either
    // is indexed.
    ASSERT_EQ(r.size(), 4u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].Kind, cases[i].kind);
        EXPECT_EQ(r[i].Host, control);
        EXPECT_EQ(r[i].Controller_Id, -1);
        EXPECT_TRUE(r[i].Rumble_Controllers);
        EXPECT_FALSE(r[i].Fallback_Vibration);
    }
}

TEST_F(Audio_Control_Test, Continuous_Haptic_Every_012_Seconds_Until_Stopped) {
    control->Play_Haptic_Continuous();
    EXPECT_TRUE(control->Haptic_Continuous_Active);
    EXPECT_EQ(Medium(), 1) << "the first turn runs at once";
    Run(0.11f);
    EXPECT_EQ(Medium(), 1);
    // Brings the time to 0.13 s, one frame past the 0.12 s wait, to leave room for a turn that
    // falls due on a frame's edge.
    Run(0.02f);
    EXPECT_EQ(Medium(), 2);
    // Each later turn comes once 0.12 s have passed since the last, at the first frame after.
    std::vector<double> at;
    int seen = Medium();
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
        // Notes the world time at each frame in which the count grew. One second of gaps no longer
        // than 0.13 s holds at least seven turns.
        if (Medium() != seen) at.push_back(world.Time().Time);
        seen = Medium();
    }
    ASSERT_GE(at.size(), 7u);
    for (std::size_t i = 1; i < at.size(); ++i) {
        // A turn may not come early and may be late by one frame of 0.01 s at most; the 1e-4
        // allows for rounding.
        EXPECT_GE(at[i] - at[i - 1], 0.12 - 1e-4);
        EXPECT_LE(at[i] - at[i - 1], 0.13 + 1e-4);
    }
    const int before_stop = Medium();
    control->Stop_Haptic_Continuous();
    Run(0.5f);
    EXPECT_EQ(Medium(), before_stop) << "no impact after the stop";
    // Stopping does not cut the wait short: the routine ends itself when its next turn finds the
    // haptic switched off, which the half second above gives it time to do.
    EXPECT_EQ(world.Routine_Count(), 0u);
}

TEST_F(Audio_Control_Test, Continuous_Haptic_Started_Twice_Runs_Two_Routines) {
    control->Play_Haptic_Continuous();
    control->Play_Haptic_Continuous();
    EXPECT_EQ(Medium(), 2);
    Run(0.13f);
    EXPECT_EQ(Medium(), 4);
    // One stop ends both routines, since they look at the same flag when they wake.
    control->Stop_Haptic_Continuous();
    Run(0.13f);
    EXPECT_EQ(Medium(), 4);

    // A stop then a start inside one wait leaves the old routine running beside the new one.
    haptics.Clear();
    control->Play_Haptic_Continuous();
    Run(0.05f);
    // The old routine is still waiting and never sees the flag down, because the start raises it
    // again before 0.12 s. From then on both keep going, each at its own offset.
    control->Stop_Haptic_Continuous();
    control->Play_Haptic_Continuous();
    EXPECT_EQ(Medium(), 2);
    Run(0.10f);  // the old routine's turn at 0.12 s
    EXPECT_EQ(Medium(), 3);
    Run(0.09f);  // the new one's at 0.17 s
    EXPECT_EQ(Medium(), 4);
    EXPECT_EQ(world.Routine_Count(), 2u);
}

TEST_F(Audio_Control_Test, Continuous_Haptic_Slows_With_The_Time_Scale) {
    world.Time().Time_Scale = 0.05f;
    control->Play_Haptic_Continuous();
    // At a scale of 0.05 this is 2.3 * 0.05 = 0.115 s of game time, just short of the wait. The
    // next 0.2 s brings it to 0.125 s.
    Run(2.3f, 0.05f);
    EXPECT_EQ(Medium(), 1);
    Run(0.2f, 0.05f);
    EXPECT_EQ(Medium(), 2) << "0.12 s of game time is 2.4 s of real time";
}

TEST_F(Audio_Control_Test, Continuous_Haptic_Ends_With_The_Controller_Object) {
    control->Play_Haptic_Continuous();
    // No stop is called here: switching the object off ends the routines it hosts. The one impact
    // counted is the one made at the start.
    control->Game_Object().Set_Active(false);
    Run(0.5f);
    EXPECT_EQ(Medium(), 1);
    EXPECT_EQ(world.Routine_Count(), 0u);
}

// The main scene holds one source for every sound the game plays, each with a readable clip.
TEST(Audio_Control_Main_Scene, Has_Every_Sound_With_A_Clip) {
    engine::Log::Set_Console(false);
    // Declared outside the inner block so that it outlives the world: errors logged while the
    // scene is torn down are caught as well as those from loading.
    engine::Log_Capture log;
    Quorv::Clear();
    {
        test::Headless_World world;
        ASSERT_TRUE(world.Load_Scene_Now("Main").Ok);
        engine::Object* root = world.Find_Root(world.Main_Scene(), "Audio_Control");
        ASSERT_NE(root, nullptr);
        auto* control = root->Get_Component<Audio_Control>();
        ASSERT_NE(control, nullptr);
        std::set<std::string> found;
        for (engine::Audio_Source* s : control->Audio_Sources) {
            ASSERT_NE(s->Loaded_Clip(), nullptr) << s->Game_Object().Name();
            EXPECT_EQ(s->Loaded_Clip()->Sample_Rate, 22050);
            EXPECT_LT(s->Loaded_Clip()->Length_Seconds(), 1.2) << s->Game_Object().Name();
            // Compares two truth values, so it demands looping for Hadouken and forbids it for the
            // others.
            EXPECT_EQ(s->Loop, s->Game_Object().Name() == "Hadouken") << s->Game_Object().Name();
            EXPECT_EQ(s->Group, engine::Audio_Group::Effects) << s->Game_Object().Name();
            found.insert(s->Game_Object().Name());
        }
        const std::set<std::string> expected = {"Collect_Blue", "Collect_Red", "Gain_Coin",    "Evolve",
                                                "Obstacle_Hit", "Hadouken",    "Hadouken_Win", "Enemy_Push",
                                                "Success",      "Fail",        "Menu_Click",   "Buy_Item",
                                                "New_Item"};
        EXPECT_EQ(found, expected);
        // The set merges equal names, so the count is compared too: two sources with the same name
        // would pass the check above and fail here.
        EXPECT_EQ(control->Audio_Sources.size(), expected.size());
    }
    Quorv::Clear();
    for (const auto& line : log.Lines()) EXPECT_NE(line.Level, engine::Log_Level::Error) << line.Text;
}

// The music is a loop of a few seconds on a source of its own, in the music group, playing from
// the start of the run.
TEST(Audio_Control_Main_Scene, The_Music_Loops_In_Its_Own_Group_From_The_Start) {
    engine::Log::Set_Console(false);
    Quorv::Clear();
    {
        test::Headless_World world;
        ASSERT_TRUE(world.Load_Scene_Now("Main").Ok);
        engine::Object* root = world.Find_Root(world.Main_Scene(), "Music");
        ASSERT_NE(root, nullptr);
        auto* music = root->Get_Component<engine::Audio_Source>();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->Loaded_Clip(), nullptr);
        EXPECT_EQ(music->Group, engine::Audio_Group::Music);
        EXPECT_TRUE(music->Loop);
        EXPECT_GT(music->Loaded_Clip()->Length_Seconds(), 2.0);
        EXPECT_LT(music->Loaded_Clip()->Length_Seconds(), 8.0);
        // Ten seconds is longer than the eight the clip may last, so music that is still playing
        // must have looped at least once.
        test::Step_Frames(world, 10 * 60);
        EXPECT_TRUE(music->Is_Playing()) << "still going after ten seconds";
    }
    Quorv::Clear();
}
