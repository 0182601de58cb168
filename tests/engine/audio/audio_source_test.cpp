/*
 * Exercises sound sources from clip loading to the calls they send and the voices they hold. Most
 * tests build a world on a temporary assets folder, create sources inside a batch, and read
 * results from a recorder that advances voices as the world steps, so lengths can be checked
 * without a sound card. Sources load their clip when the batch closes, which is why fields and log
 * captures are set up before End_Batch. The later tests swap the recorder for SDL's device, which
 * mixes on its own thread, or for an output mixed by hand.
 */
#include "engine/audio/audio_source.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_recorder.h"
#include "engine/audio/audio_systems.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/haptics/haptic_recorder.h"
#include "engine/haptics/sdl_controller_haptics.h"
#include "tests/engine/audio/audio_test_util.h"
#include "tests/engine/core/non_file_entries.h"

using namespace audio_test;
using engine::Audio_Call_Kind;

namespace {

// A world whose assets folder holds a 0.5 s tone (1000 frames at 2000 Hz) and a bad file.
struct Audio_World : ::testing::Test {
    // Named after the running test, so tests do not share a folder. It is declared before the
    // world and so destroyed after it: the files outlive the systems that read them.
    Temp_Assets assets{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::unique_ptr<engine::World> world;
    // Borrowed from the world, which owns the system; good only as long as the world lives.
    engine::Audio_Recorder* recorder = nullptr;

    void SetUp() override {
        engine::Log::Set_Console(false);
        Write_File(assets.Root / "sounds/tone.wav",
                   Make_Wav(std::vector<std::int16_t>(1000, 1200), {.Rate = 2000}));
        const std::string text = "not a sound";
        Write_File(assets.Root / "sounds/bad.wav", {text.begin(), text.end()});
        engine::World_Options options;
        options.Assets_Root = assets.Root;
        world = std::make_unique<engine::World>(options);
        recorder = &world->Add_System<engine::Audio_Recorder>(assets.Root);
    }

    // Call it between Begin_Batch and End_Batch. The path is set after the component is added, and
    // the open batch holds back loading until the field is filled in.
    engine::Audio_Source& Source(const std::string& name, const std::string& clip = "sounds/tone.wav") {
        engine::Object& o = world->Create_Object(name);
        auto& s = o.Add_Component<engine::Audio_Source>();
        s.Clip.Path = clip;
        return s;
    }
};

}  // namespace

TEST_F(Audio_World, Play_Restarts_A_Playing_Source_And_Stop_Silences_It) {
    world->Begin_Batch();
    engine::Audio_Source& s = Source("Ding");
    world->End_Batch();
    ASSERT_NE(s.Loaded_Clip(), nullptr);

    s.Play();
    world->Step(0.2f);
    EXPECT_TRUE(s.Is_Playing());
    s.Play();  // from the start again: a full 0.5 s still to go
    // Three steps make 0.4 s since the second Play. Without the rewind the voice would stand at
    // 0.6 s, past the 0.5 s clip, and the next check would fail. The 0.15 s step then takes it to
    // 0.55 s and ends it.
    world->Step(0.4f / 3.0f);
    world->Step(0.4f / 3.0f);
    world->Step(0.4f / 3.0f);
    EXPECT_TRUE(s.Is_Playing());
    world->Step(0.15f);
    EXPECT_FALSE(s.Is_Playing()) << "a one-shot ends with its clip";

    s.Play();
    s.Stop();
    EXPECT_FALSE(s.Is_Playing());
    // Two plays above and one just now make three. Neither the restart nor the natural end counts
    // as a Stop; the explicit call alone does.
    EXPECT_EQ(recorder->Count(Audio_Call_Kind::Play, "Ding"), 3);
    EXPECT_EQ(recorder->Count(Audio_Call_Kind::Stop, "Ding"), 1);
}

TEST_F(Audio_World, Pitch_Changes_How_Long_A_Clip_Lasts_And_Is_Recorded) {
    world->Begin_Batch();
    engine::Audio_Source& s = Source("Pop");
    world->End_Batch();
    // At double pitch the 0.5 s clip lasts 0.25 s: still sounding after 0.2 s, over after 0.26 s.
    s.Set_Pitch(2.0f);
    s.Play();
    world->Step(0.2f);
    EXPECT_TRUE(s.Is_Playing());
    world->Step(0.06f);
    EXPECT_FALSE(s.Is_Playing());

    const auto calls = recorder->Calls();
    // The pitch change and the play are the whole record: a clip that runs out adds no call. The
    // play also carries the pitch set before it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Kind, Audio_Call_Kind::Pitch);
    EXPECT_EQ(calls[1].Kind, Audio_Call_Kind::Play);
    EXPECT_EQ(calls[1].Pitch, 2.0f);
    EXPECT_EQ(calls[1].Clip, "sounds/tone.wav");
}

TEST_F(Audio_World, Sound_Runs_In_Real_Time_Whatever_The_Time_Scale) {
    world->Begin_Batch();
    engine::Audio_Source& s = Source("Hum");
    world->End_Batch();
    // With scaled time the voice would never move. Six steps of 0.1 s give 0.6 s of real time,
    // enough to finish the 0.5 s clip.
    world->Time().Time_Scale = 0.0f;
    s.Play();
    for (int i = 0; i < 6; ++i) world->Step(0.1f);
    EXPECT_FALSE(s.Is_Playing());
}

TEST_F(Audio_World, Play_On_Awake_Loop_And_Switching_Off) {
    world->Begin_Batch();
    engine::Audio_Source& s = Source("Beam");
    // Both flags have to be set before the batch closes, since End_Batch is what starts the
    // source: it plays with no Step in between.
    s.Play_On_Awake = true;
    s.Loop = true;
    world->End_Batch();
    EXPECT_TRUE(s.Is_Playing());
    // One second in all, twice the clip's length, so a one-shot would have ended halfway.
    for (int i = 0; i < 10; ++i) world->Step(0.1f);
    EXPECT_TRUE(s.Is_Playing()) << "a looping source keeps going";

    s.Game_Object().Set_Active(false);
    EXPECT_FALSE(s.Is_Playing());
    // Asked while the object is inactive, this request is dropped. The sound heard after
    // reactivation comes from Play_On_Awake.
    s.Play();
    EXPECT_FALSE(s.Is_Playing()) << "a switched-off source does not play";
    s.Game_Object().Set_Active(true);
    EXPECT_TRUE(s.Is_Playing()) << "play-on-awake starts it again on enable";
}

TEST_F(Audio_World, Bad_Clip_Logs_The_File_And_Object_And_Stays_Silent) {
    // Must exist before End_Batch, because the clip is loaded, and its error logged, as the batch
    // closes.
    engine::Log_Capture log;
    world->Begin_Batch();
    // The parent is there to show that the message gives the object's full path, "Sounds/Broken",
    // and not just its own name.
    engine::Object& parent = world->Create_Object("Sounds");
    engine::Object& o = world->Create_Object("Broken", &parent);
    auto& s = o.Add_Component<engine::Audio_Source>();
    s.Clip.Path = "sounds/bad.wav";
    world->End_Batch();

    EXPECT_EQ(s.Loaded_Clip(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, engine::Log_Level::Error);
    EXPECT_EQ(
        log.Lines()[0].Text,
        "Audio_Source on \"Sounds/Broken\": field \"Clip\": sounds/bad.wav: not a RIFF/WAVE file; the source "
        "stays silent");
    s.Play();
    world->Step(0.02f);
    EXPECT_FALSE(s.Is_Playing());
    // A source without a loaded clip stops at its own Play: nothing reaches the output, not even a
    // call to be recorded.
    EXPECT_EQ(recorder->Total_Calls(), 0u);
}

// These used to block the start (a FIFO) or read without end (a device).
TEST_F(Audio_World, Non_File_Entrys_At_A_Clip_Name_Are_Named_And_The_Source_Stays_Silent) {
    for (const auto& c : test_support::Make_Non_File_Entries(assets.Root / "sounds", ".wav")) {
        const std::string clip = "sounds/" + c.Name;
        // A new capture for each entry, so the count of one line covers this entry alone.
        engine::Log_Capture log;
        world->Begin_Batch();
        auto& s = Source("Odd", clip);
        world->End_Batch();
        EXPECT_EQ(s.Loaded_Clip(), nullptr) << clip;
        ASSERT_EQ(log.Lines().size(), 1u) << clip;
        const std::string& line = log.Lines()[0].Text;
        EXPECT_NE(line.find(clip), std::string::npos) << line;
        EXPECT_NE(line.find(c.Reason), std::string::npos) << line;
        s.Play();
    }
    // A good source made afterwards still loads and plays. The total of one call also proves that
    // the Play calls on the odd sources never reached the recorder.
    world->Begin_Batch();
    auto& tone = Source("Tone");
    world->End_Batch();
    tone.Play();
    world->Step(0.02f);
    EXPECT_TRUE(tone.Is_Playing());
    EXPECT_EQ(recorder->Total_Calls(), 1u);
}

TEST_F(Audio_World, Sources_Share_A_Clip_Which_Is_Released_When_Unused) {
    world->Begin_Batch();
    engine::Audio_Source& a = Source("A");
    engine::Audio_Source& b = Source("B");
    world->End_Batch();
    // The same pointer, not just equal contents: the second source gets the clip already loaded
    // for that path.
    EXPECT_EQ(a.Loaded_Clip(), b.Loaded_Clip());
    EXPECT_EQ(recorder->Clip_Count(), 1u);

    world->Destroy(a.Game_Object());
    world->Destroy(b.Game_Object());
    // Destroy takes effect during a step, so the sources still hold the clip until this one.
    // Releasing unused assets comes after it, or the clip would still count as used.
    world->Step(0.02f);
    world->Release_Unused_Assets();
    EXPECT_EQ(recorder->Clip_Count(), 0u);
}

TEST(Audio_Recorder_Ring, Keeps_The_Latest_Calls_Without_Growing) {
    engine::Audio_Recorder r("");
    engine::Audio_Clip clip;
    clip.Name = "c";
    clip.Sample_Rate = 1000;
    clip.Channels = 1;
    clip.Samples.assign(10, 0);
    const engine::Voice_Id v = r.Acquire_Voice();
    // Ten more calls than the ring holds, each with its index as pitch. Calls 0 to 9 are
    // overwritten, so the oldest one kept has pitch 10 and the newest n - 1, while the total still
    // counts the lost ones.
    const std::size_t n = engine::Audio_Recorder::Capacity + 10;
    for (std::size_t i = 0; i < n; ++i) r.Play(v, clip, {.Pitch = float(i)}, "S");
    const auto calls = r.Calls();
    EXPECT_EQ(calls.size(), engine::Audio_Recorder::Capacity);
    EXPECT_EQ(calls.front().Pitch, 10.0f);
    EXPECT_EQ(calls.back().Pitch, float(n - 1));
    EXPECT_EQ(r.Total_Calls(), n);
}

TEST(Audio_Systems, Headless_Gets_The_Recorders) {
    engine::World world;
    engine::App_Options options;
    options.Headless = true;
    engine::Add_Audio_Systems(world, options);
    EXPECT_NE(world.Get_System<engine::Audio_Recorder>(), nullptr);
    EXPECT_NE(world.Get_System<engine::Haptic_Recorder>(), nullptr);
    // Code that asks for the audio output by its base type must get this very recorder.
    EXPECT_EQ(&engine::Audio_Output::Of(world), world.Get_System<engine::Audio_Recorder>());
}

TEST(Audio_Systems, With_A_Window_Gets_The_Device_Or_Falls_Back_To_Silence) {
    engine::World_Options wo;
    wo.Headless = false;
    engine::World world(wo);
    engine::Add_Audio_Systems(world, engine::App_Options{});
    // Which of the two is present depends on whether the machine can open a device, so the test
    // accepts either but not both or neither.
    const bool device = world.Get_System<engine::Sdl_Audio_Output>() != nullptr;
    const bool silent = world.Get_System<engine::Audio_Recorder>() != nullptr;
    EXPECT_NE(device, silent) << "exactly one audio output";
    EXPECT_NE(world.Get_System<engine::Sdl_Controller_Haptics>(), nullptr);

    world.Begin_Batch();
    auto& s = world.Create_Object("Coin").Add_Component<engine::Audio_Source>();
    s.Clip.Path = "sounds/Gain_Coin.wav";
    world.End_Batch();
    s.Play();
    EXPECT_TRUE(s.Is_Playing());
    world.Step(0.016f);
    // Shut down after a single 16 ms step, with the source and its voice still in place.
    world.Shutdown();
}

// SDL's audio thread really mixes: a short clip played through the device ends on its own.
TEST(Sdl_Audio, Device_Mixes_On_Its_Thread) {
    std::string error;
    auto device = engine::Sdl_Audio_Device::Open(error);
    if (!device) GTEST_SKIP() << error;
    EXPECT_GT(device->Rate(), 0);
    engine::Sdl_Audio_Output out("", std::move(device));
    engine::Audio_Clip clip;
    clip.Name = "blip";
    clip.Sample_Rate = 22050;
    clip.Channels = 1;
    clip.Samples.assign(1100, 3000);  // 0.05 s
    const engine::Voice_Id v = out.Acquire_Voice();
    out.Play(v, clip, {}, "blip");
    EXPECT_TRUE(out.Is_Playing(v));
    // The device's thread moves the voice, so the test can only wait. It polls for about a second
    // at most, far longer than the 0.05 s clip, and leaves as soon as the voice ends.
    for (int i = 0; i < 200 && out.Is_Playing(v); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(out.Is_Playing(v));
    // A looping voice cannot run out, so Stop must be what ends it.
    out.Play(v, clip, {.Loop = true}, "blip");
    out.Stop(v, "blip");
    EXPECT_FALSE(out.Is_Playing(v));
    out.Release_Voice(v);
}

namespace {
// An output that mixes on the test's call, so what a source sends can be heard.
struct Mixing_Output : engine::Audio_Output {
    using Audio_Output::Audio_Output;
    // Mixes one stereo frame and returns its left side in 16-bit sample units. The rate of 2000
    // matches the test's clip, so nothing is resampled. Each call moves the voices on by one
    // frame.
    float Mix_First_Frame() {
        float out[2] = {0.0f, 0.0f};
        Voices().Mix(out, 1, 2000);
        return out[0] * 32768.0f;
    }
};
}  // namespace

TEST(Audio_Source_Group, A_Source_Answers_To_Its_Group_Volume_Effects_By_Default) {
    Temp_Assets assets{"group"};
    // Every sample is 1000, so each of the 100 frames sounds alike and a change in the mix can
    // come only from the volumes.
    Write_File(assets.Root / "sounds/tone.wav",
               Make_Wav(std::vector<std::int16_t>(100, 1000), {.Rate = 2000}));
    engine::World_Options options;
    options.Assets_Root = assets.Root;
    engine::World world(options);
    auto& output = world.Add_System<Mixing_Output>(assets.Root);
    world.Begin_Batch();
    auto& effect = world.Create_Object("Effect").Add_Component<engine::Audio_Source>();
    auto& music = world.Create_Object("Music").Add_Component<engine::Audio_Source>();
    effect.Clip.Path = music.Clip.Path = "sounds/tone.wav";
    music.Group = engine::Audio_Group::Music;
    world.End_Batch();
    EXPECT_EQ(effect.Group, engine::Audio_Group::Effects);

    output.Set_Group_Volume(engine::Audio_Group::Music, 0.5f);
    effect.Play();
    music.Play();
    EXPECT_NEAR(output.Mix_First_Frame(), 1000.0f + 500.0f, 1.0f);
    // Applies to a voice already started: the next frame loses the effect's 1000 and keeps the
    // music's 1000 * 0.5 = 500.
    output.Set_Group_Volume(engine::Audio_Group::Effects, 0.0f);
    EXPECT_NEAR(output.Mix_First_Frame(), 500.0f, 1.0f) << "changed while sounding";
    EXPECT_EQ(output.Group_Volume(engine::Audio_Group::Effects), 0.0f);
}
