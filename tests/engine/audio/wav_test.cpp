/*
 * Builds WAV files in memory, parses them and compares the clip with the samples that went in. A
 * result holds either a clip or an error that starts with the name given by the caller. Damaged
 * files are made by cutting or patching good bytes at known offsets.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/audio_test_util.h"

using namespace audio_test;

TEST(Wav, Reads_Mono_16_Bit_And_Skips_Other_Chunks) {
    // The extra chunk has 3 bytes and a pad byte. A reader that skips only the stated length lands
    // one byte short of the data chunk.
    const auto bytes = Make_Wav({0, 1000, -1000, 32767, -32768}, {.Rate = 22050, .Extra_Chunk = true});
    const engine::Wav_Result r = engine::Parse_Wav(bytes, "sounds/a.wav");
    ASSERT_TRUE(r.Clip) << r.Error;
    EXPECT_EQ(r.Clip->Name, "sounds/a.wav");
    EXPECT_EQ(r.Clip->Sample_Rate, 22050);
    EXPECT_EQ(r.Clip->Channels, 1);
    EXPECT_EQ(r.Clip->Samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));
}

TEST(Wav, Reads_Stereo_8_Bit) {
    // Multiples of 256 survive the trip through 8 bits: 256 is stored as 1 + 128 = 129 and read
    // back as (129 - 128) * 256.
    const auto bytes = Make_Wav({0, 256, -256, 32512}, {.Channels = 2, .Bits = 8});
    const engine::Wav_Result r = engine::Parse_Wav(bytes, "b.wav");
    ASSERT_TRUE(r.Clip) << r.Error;
    EXPECT_EQ(r.Clip->Channels, 2);
    EXPECT_EQ(r.Clip->Frame_Count(), 2u);
    EXPECT_EQ(r.Clip->Samples, (std::vector<std::int16_t>{0, 256, -256, 32512}));
}

TEST(Wav, Bad_Files_Give_An_Error_Naming_The_File) {
    auto cut = Make_Wav({1, 2, 3});
    // The format chunk's 16 bytes start at offset 20, so only 10 of them remain.
    cut.resize(30);  // inside the format chunk
    auto endless = Make_Wav({1, 2, 3}, {.Extra_Chunk = true});
    // The RIFF header takes 12 bytes and the format chunk 24, so the extra chunk's tag is at 36
    // and its length at 40.
    for (int i = 0; i < 4; ++i) endless[40 + i] = 0xFF;  // the extra chunk claims 4 GB
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const std::string text = "this is not audio at all";
    const Case cases[] = {
        {"text", {text.begin(), text.end()}, "not a RIFF/WAVE file"},
        {"empty", {}, "not a RIFF/WAVE file"},
        {"compressed", Make_Wav({1, 2}, {.Format = 2}), "only uncompressed PCM"},
        {"24-bit", Make_Wav({1, 2}, {.Bits = 24}), "24-bit"},
        {"six channels", Make_Wav({1, 2, 3, 4, 5, 6}, {.Channels = 6}), "6 channels"},
        {"cut short", cut, "runs past the end"},
        {"huge chunk", endless, "runs past the end"},
        {"0-bit", Make_Wav({}, {.Bits = 0}), "0-bit samples"},
        {"no channels", Make_Wav({}, {.Channels = 0}), "0 channels"},
    };
    for (const Case& c : cases) {
        const engine::Wav_Result r = engine::Parse_Wav(c.bytes, "sounds/bad.wav");
        EXPECT_FALSE(r.Clip) << c.what;
        EXPECT_TRUE(r.Error.starts_with("sounds/bad.wav: ")) << c.what << ": " << r.Error;
        EXPECT_NE(r.Error.find(c.says), std::string::npos) << c.what << ": " << r.Error;
    }
}

TEST(Wav, Load_Reads_A_Game_Sound_And_Reports_A_Missing_File) {
    // The first argument is the file to open, the second the name the clip and its errors carry.
    const engine::Wav_Result good = engine::Load_Wav(
        std::filesystem::path(RUNNER_SOURCE_ASSETS) / "sounds/Gain_Coin.wav", "sounds/Gain_Coin.wav");
    ASSERT_TRUE(good.Clip) << good.Error;
    EXPECT_EQ(good.Clip->Sample_Rate, 22050);
    EXPECT_GT(good.Clip->Length_Seconds(), 0.1);

    const engine::Wav_Result missing = engine::Load_Wav("/nonexistent/x.wav", "sounds/x.wav");
    EXPECT_FALSE(missing.Clip);
    EXPECT_EQ(missing.Error, "sounds/x.wav: \"/nonexistent/x.wav\": cannot open (No such file or directory)");
}
