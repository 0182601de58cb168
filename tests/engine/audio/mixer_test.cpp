/*
 * Checks the mixer's arithmetic without a device or a world. Voices are acquired, started on small
 * clips whose samples give away the frame being read, then moved on by mixing frames or by
 * advancing seconds. The tests compare the mixed values and each voice's position, counted in clip
 * frames. Clips are declared before the mixer or outlive it, as the voices play from them.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Frame i holds i * 100, so a mixed value tells where the voice was reading. Values fit 16 bits up
// to frame 327; the tests that listen to the ramp use 100 frames or fewer.
engine::Audio_Clip Ramp(int frames, int rate = 1000) {
    engine::Audio_Clip c;
    c.Name = "ramp";
    c.Sample_Rate = rate;
    c.Channels = 1;
    for (int i = 0; i < frames; ++i) c.Samples.push_back(static_cast<std::int16_t>(i * 100));
    return c;
}

// Mixes into a zeroed, interleaved buffer and scales the result from the mixer's -1..1 range back
// to 16-bit sample units.
std::vector<float> Mix(engine::Mixer& m, int frames, int channels = 1, int rate = 1000) {
    std::vector<float> out(static_cast<std::size_t>(frames * channels), 0.0f);
    m.Mix(out, channels, rate);
    for (float& s : out) s *= 32768.0f;
    return out;
}

}  // namespace

TEST(Mixer, Resamples_By_Pitch_And_Output_Rate) {
    const engine::Audio_Clip clip = Ramp(100);
    // The step is pitch * clip rate / output rate: 1.5 * 1000 / 500 = 3. Even then 20 output
    // frames use 60 of the clip's 100, so no voice ends early. At a step of 0.5, frame 1 must read
    // 50, halfway between samples 0 and 100.
    struct Case {
        float pitch;
        int rate;
        float step;  // clip frames per output frame
    } cases[] = {
        {1.0f, 1000, 1.0f}, {2.0f, 1000, 2.0f}, {0.5f, 1000, 0.5f}, {1.0f, 2000, 0.5f}, {1.5f, 500, 3.0f}};
    for (const Case& c : cases) {
        engine::Mixer m;
        const engine::Voice_Id v = m.Acquire();
        m.Start(v, clip, {.Pitch = c.pitch});
        const auto out = Mix(m, 20, 1, c.rate);
        for (int f = 0; f < 20; ++f)
            EXPECT_NEAR(out[f], f * c.step * 100.0f, 0.5f)
                << "pitch " << c.pitch << " rate " << c.rate << " frame " << f;
        EXPECT_NEAR(m.Position(v), 20 * c.step, 1e-6);
    }
}

TEST(Mixer, One_Shot_Ends_Loop_Wraps_Restart_Rewinds) {
    const engine::Audio_Clip clip = Ramp(10);
    engine::Mixer m;
    const engine::Voice_Id once = m.Acquire();
    const engine::Voice_Id loop = m.Acquire();
    m.Start(once, clip, {});
    m.Start(loop, clip, {.Volume = 0.0f, .Loop = true});
    // Fifteen frames over a ten-frame clip: the one-shot ends, and the loop wraps to 15 - 10 = 5.
    // Its zero volume does not keep it from moving.
    Mix(m, 15);
    EXPECT_FALSE(m.Playing(once));
    EXPECT_TRUE(m.Playing(loop));
    EXPECT_NEAR(m.Position(loop), 5.0, 1e-9);

    m.Start(loop, clip, {.Loop = true});
    EXPECT_EQ(m.Position(loop), 0.0);
    m.Stop(loop);
    EXPECT_FALSE(m.Playing(loop));
    const auto silent = Mix(m, 4);
    for (float s : silent) EXPECT_EQ(s, 0.0f);
}

TEST(Mixer, Advance_Moves_In_Seconds_And_Zero_Pitch_Holds) {
    const engine::Audio_Clip clip = Ramp(1000);  // one second
    engine::Mixer m;
    const engine::Voice_Id a = m.Acquire();
    const engine::Voice_Id held = m.Acquire();
    m.Start(a, clip, {.Pitch = 2.0f});
    m.Start(held, clip, {.Pitch = 0.0f});
    // 0.25 s * 1000 frames * pitch 2 = 500. The next 0.26 s would bring it to 1020, past the 1000
    // frames, so the voice ends. At pitch 0 a voice stays at frame 0 and never finishes.
    m.Advance(0.25);
    EXPECT_NEAR(m.Position(a), 500.0, 1e-6);
    m.Advance(0.26);
    EXPECT_FALSE(m.Playing(a));
    EXPECT_TRUE(m.Playing(held));
    EXPECT_EQ(m.Position(held), 0.0);
}

TEST(Mixer, Stereo_Clip_Keeps_Sides_And_Mono_Fills_Every_Channel) {
    engine::Audio_Clip stereo;
    stereo.Sample_Rate = 1000;
    stereo.Channels = 2;
    stereo.Samples = {1000, -1000, 1000, -1000, 1000, -1000};
    engine::Mixer m;
    const engine::Voice_Id s = m.Acquire();
    m.Start(s, stereo, {});
    auto out = Mix(m, 2, 2);
    EXPECT_NEAR(out[0], 1000.0f, 0.5f);
    EXPECT_NEAR(out[1], -1000.0f, 0.5f);

    m.Start(s, stereo, {});
    // Into one channel, the opposite sides 1000 and -1000 cancel out.
    out = Mix(m, 2, 1);
    EXPECT_NEAR(out[0], 0.0f, 0.5f);

    const engine::Audio_Clip mono = Ramp(10);
    m.Start(s, mono, {.Volume = 0.5f});
    out = Mix(m, 2, 2);
    // Indexes 2 and 3 are the two sides of frame 1, where the ramp reads 100; at half volume both
    // give 50. Frame 0 is silent and would prove nothing.
    EXPECT_NEAR(out[2], 50.0f, 0.5f);
    EXPECT_NEAR(out[3], 50.0f, 0.5f);
}

TEST(Mixer, Released_Voices_Are_Reused_And_Unknown_Ids_Ignored) {
    engine::Mixer m;
    const engine::Voice_Id a = m.Acquire();
    m.Release(a);
    EXPECT_EQ(m.Acquire(), a);
    EXPECT_EQ(m.Voice_Count(), 1u);
    // No_Voice and an id never handed out must be harmless to pass.
    m.Stop(engine::No_Voice);
    m.Set_Pitch(99, 2.0f);
    EXPECT_FALSE(m.Playing(99));
}

TEST(Mixer, Group_Volumes_Scale_Their_Voices_Only) {
    const engine::Audio_Clip clip = Ramp(10);  // frame 1 reads 100
    struct Case {
        const char* what;
        float effects, music;              // set on the groups
        float heard_effects, heard_music;  // the groups' volumes after
    } cases[] = {
        {"as the voices have it", 1.0f, 1.0f, 1.0f, 1.0f},
        {"music down", 1.0f, 0.25f, 1.0f, 0.25f},
        {"effects off", 0.0f, 0.5f, 0.0f, 0.5f},
        {"held to 0..1", -2.0f, 7.0f, 0.0f, 1.0f},
        {"not a number changes nothing", NAN, 0.5f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Mixer m;
        const engine::Voice_Id fx = m.Acquire();
        const engine::Voice_Id music = m.Acquire();
        m.Start(fx, clip, {.Volume = 0.5f});
        m.Start(music, clip, {.Volume = 1.0f, .Group = engine::Audio_Group::Music});
        m.Set_Group_Volume(engine::Audio_Group::Effects, c.effects);
        m.Set_Group_Volume(engine::Audio_Group::Music, c.music);
        EXPECT_EQ(m.Group_Volume(engine::Audio_Group::Effects), c.heard_effects);
        EXPECT_EQ(m.Group_Volume(engine::Audio_Group::Music), c.heard_music);
        const auto out = Mix(m, 2);
        // Voice volume times group volume, then summed: "music down" gives 100 * (0.5 * 1 + 0.25)
        // = 75. In the NAN row effects stay at 1, giving 100 * (0.5 + 0.5) = 100.
        EXPECT_NEAR(out[1], 100.0f * (0.5f * c.heard_effects + c.heard_music), 0.5f);
        EXPECT_TRUE(m.Playing(fx)) << "a silenced voice still runs its course";
    }
}
