/*
 * Turns the bytes of a RIFF/WAVE file into a clip of 16-bit interleaved samples, or into an error
 * text that starts with the clip's name. Load_Wav reads the file up to a size limit and passes the
 * bytes to Parse_Wav. That walks the chunks, noting the format and the data, and judges the format
 * only after the walk, so the two chunks may come in either order.
 */
#include "engine/audio/wav.h"

#include "engine/core/resource_file.h"

namespace engine {
namespace {

// Builds the value from little-endian bytes, whatever the host's byte order or the alignment.
// There is no bounds check: the caller makes sure four bytes exist at this offset.
std::uint32_t Read_U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t Read_U16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
// The array size of 5 is four letters and the closing zero, which is not compared.
bool Tag_Is(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

Wav_Result Fail(const std::string& name, const std::string& why) {
    return {std::nullopt, name + ": " + why};
}

}  // namespace

Wav_Result Parse_Wav(std::span<const std::uint8_t> b, std::string name) {
    if (b.size() < 12 || !Tag_Is(b, 0, "RIFF") || !Tag_Is(b, 8, "WAVE"))
        return Fail(name, "not a RIFF/WAVE file");

    bool have_format = false;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::span<const std::uint8_t> data;
    bool have_data = false;

    // Chunks follow one another, each padded to an even length.
    std::size_t at = 12;
    // Needs a whole 8-byte chunk header; fewer bytes left at the end are ignored.
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Read_U32(b, at + 4);
        const std::size_t body = at + 8;
        // Compares with the bytes left instead of adding size to body, which could wrap where
        // size_t is 32 bits. The loop condition keeps body within b, so the subtraction cannot go
        // below zero.
        if (size > b.size() - body) {
            // A data chunk cut short by a truncated write still holds usable samples.
            if (Tag_Is(b, at, "data")) {
                data = b.subspan(body);
                have_data = true;
                break;
            }
            return Fail(name, "chunk runs past the end of the file");
        }
        if (Tag_Is(b, at, "fmt ")) {
            if (size < 16) return Fail(name, "format chunk too short");
            format = Read_U16(b, body);
            channels = Read_U16(b, body + 2);
            rate = Read_U32(b, body + 4);
            bits = Read_U16(b, body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format GUID.
            if (format == 0xFFFE && size >= 26) format = Read_U16(b, body + 24);
            have_format = true;
        } else if (Tag_Is(b, at, "data")) {
            data = b.subspan(body, size);
            have_data = true;
        }
        // The size field leaves out the padding byte: a chunk at 12 with size 5 has its body at
        // 20, and the next one starts at 26.
        at = body + size + (size & 1u);
    }

    if (!have_format) return Fail(name, "no format chunk");
    if (format != 1)
        return Fail(name, "only uncompressed PCM is supported (format " + std::to_string(format) + ")");
    if (channels != 1 && channels != 2)
        return Fail(name, std::to_string(channels) + " channels; only mono or stereo");
    if (bits != 8 && bits != 16) return Fail(name, std::to_string(bits) + "-bit samples; only 8 or 16");
    if (rate < 1000 || rate > 192000)
        return Fail(name, "sample rate " + std::to_string(rate) + " out of range");
    if (!have_data) return Fail(name, "no data chunk");

    Audio_Clip clip;
    clip.Name = std::move(name);
    clip.Sample_Rate = static_cast<int>(rate);
    clip.Channels = channels;
    const std::size_t frame_bytes = std::size_t(channels) * (bits / 8);
    // The division drops an incomplete last frame, as a cut-short file can have: 10 bytes of
    // 16-bit stereo make 2 frames of 4 bytes, and 2 bytes are left out.
    const std::size_t frames = data.size() / frame_bytes;
    clip.Samples.resize(frames * channels);
    // 8-bit samples are unsigned around 128, so they are centred and widened: 0 becomes -32768,
    // 128 becomes 0 and 255 becomes 32512.
    for (std::size_t i = 0; i < clip.Samples.size(); ++i) {
        if (bits == 16)
            clip.Samples[i] = static_cast<std::int16_t>(Read_U16(data, i * 2));
        else
            clip.Samples[i] = static_cast<std::int16_t>((int(data[i]) - 128) << 8);
    }
    return {std::move(clip), {}};
}

Wav_Result Load_Wav(const std::filesystem::path& file, std::string name) {
    std::string error;
    const auto bytes = Read_Resource_File(file, Sound_File_Limit, error);
    if (!bytes) return Fail(name, error);
    return Parse_Wav({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, std::move(name));
}

}  // namespace engine
