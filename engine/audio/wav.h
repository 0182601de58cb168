#pragma once
// Sound clips in memory and the reader of RIFF/WAVE files holding uncompressed PCM
// (8- or 16-bit, mono or stereo), the format the game's sounds are stored in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Audio_Clip {
    std::string Name;  // the file's path as the assets folder writes it
    int Sample_Rate = 0;
    int Channels = 0;
    std::vector<std::int16_t> Samples;  // interleaved

    std::size_t Frame_Count() const { return Channels > 0 ? Samples.size() / Channels : 0; }
    double Length_Seconds() const { return Sample_Rate > 0 ? double(Frame_Count()) / Sample_Rate : 0.0; }
};

struct Wav_Result {
    std::optional<Audio_Clip> Clip;
    std::string Error;  // names the file when Clip is empty
};

// name is used for the clip and in error messages.
Wav_Result Parse_Wav(std::span<const std::uint8_t> bytes, std::string name);
Wav_Result Load_Wav(const std::filesystem::path& file, std::string name);

}  // namespace engine
