// A paused output holds its voices where they are, on the silent recorder and on SDL's device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_recorder.h"
#include "engine/audio/sdl_audio_output.h"
#include "engine/core/world.h"
#include "tests/test_support.h"

namespace {

// 0.5 s of a quiet tone.
engine::Audio_Clip Tone(int rate) {
    engine::Audio_Clip clip;
    clip.Name = "tone";
    clip.Sample_Rate = rate;
    clip.Channels = 1;
    clip.Samples.assign(static_cast<std::size_t>(rate / 2), 3000);
    return clip;
}

}  // namespace

TEST(Audio_Pause, AVoiceHoldsItsPlaceThroughAPauseAndPlaysOutWhatWasLeft) {
    engine::World world(test::Test_Options());
    auto& out = world.Add_System<engine::Audio_Recorder>("");
    const engine::Audio_Clip clip = Tone(2000);
    const engine::Voice_Id held = out.Acquire_Voice();
    out.Play(held, clip, {}, "held");
    test::Step_Frames(world, 2, 0.1f);  // 0.3 s left

    out.Set_Paused(true);
    EXPECT_TRUE(out.Paused());
    const engine::Voice_Id late = out.Acquire_Voice();
    out.Play(late, clip, {}, "late");  // started behind the pause: waits with the rest
    test::Step_Frames(world, 100, 0.1f);
    EXPECT_TRUE(out.Is_Playing(held));
    EXPECT_TRUE(out.Is_Playing(late));

    out.Set_Paused(false);
    test::Step_Frames(world, 2, 0.1f);
    EXPECT_TRUE(out.Is_Playing(held));
    world.Step(0.15f);
    EXPECT_FALSE(out.Is_Playing(held));
    EXPECT_TRUE(out.Is_Playing(late));
    world.Step(0.2f);
    EXPECT_FALSE(out.Is_Playing(late));
}

// The device stops calling its mixer while paused: a voice cannot run out behind the pause.
TEST(Audio_Pause, SdlDeviceStopsMixingWhilePausedAndGoesOnAfter) {
    std::string error;
    auto device = engine::Sdl_Audio_Device::Open(error);
    if (!device) GTEST_SKIP() << error;
    const int rate = device->Rate();
    engine::Sdl_Audio_Output out("", std::move(device));
    EXPECT_TRUE(out.Device().Playing());
    engine::Audio_Clip clip = Tone(22050);
    clip.Samples.resize(1100);  // 0.05 s
    const engine::Voice_Id v = out.Acquire_Voice();

    out.Set_Paused(true);
    EXPECT_FALSE(out.Device().Playing());
    out.Play(v, clip, {}, "blip");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(out.Is_Playing(v)) << "mixed while paused (device rate " << rate << ")";

    out.Set_Paused(false);
    EXPECT_TRUE(out.Device().Playing());
    for (int i = 0; i < 200 && out.Is_Playing(v); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(out.Is_Playing(v));
    out.Release_Voice(v);
}
