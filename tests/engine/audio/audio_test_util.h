#pragma once
// Small WAV files written by tests into a folder of their own.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace audio_test {

inline void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Tag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

struct Wav_Spec {
    unsigned Format = 1;
    unsigned Channels = 1;
    std::uint32_t Rate = 1000;
    unsigned Bits = 16;
    bool Extra_Chunk = false;  // a "LIST" chunk of odd length before the data
};

// 16-bit samples are written as they are; 8-bit ones are the high byte, offset by 128.
inline std::vector<std::uint8_t> Make_Wav(const std::vector<std::int16_t>& samples, Wav_Spec s = {}) {
    std::vector<std::uint8_t> data;
    for (std::int16_t v : samples) {
        if (s.Bits == 8)
            data.push_back(static_cast<std::uint8_t>((v >> 8) + 128));
        else
            Put16(data, static_cast<std::uint16_t>(v));
    }
    std::vector<std::uint8_t> b;
    Tag(b, "RIFF");
    Put32(b, 0);  // filled below
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put32(b, 16);
    Put16(b, s.Format);
    Put16(b, s.Channels);
    Put32(b, s.Rate);
    Put32(b, s.Rate * s.Channels * s.Bits / 8);
    Put16(b, s.Channels * s.Bits / 8);
    Put16(b, s.Bits);
    if (s.Extra_Chunk) {
        Tag(b, "LIST");
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    Tag(b, "data");
    Put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = (riff >> (8 * i)) & 0xFF;
    return b;
}

inline void Write_File(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary directory, removed with the object.
struct Temp_Assets {
    std::filesystem::path Root;
    explicit Temp_Assets(const std::string& name)
        : Root(std::filesystem::temp_directory_path() /
               ("runner_audio_" + name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
    }
    ~Temp_Assets() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
};

}  // namespace audio_test
