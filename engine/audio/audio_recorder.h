#pragma once
// The silent audio output: voices run their course in real time without a sound, and
// every play, stop and pitch call is kept for tests to read. It keeps the latest calls
// in a fixed ring, so a long headless run does not grow it.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

struct Audio_Call_Record {
    Audio_Call_Kind Kind;
    std::string Source;
    std::string Clip;
    float Pitch = 1.0f;
    float Volume = 1.0f;
};

class Audio_Recorder : public Audio_Output {
  public:
    static constexpr std::size_t Capacity = 512;

    explicit Audio_Recorder(std::filesystem::path assets_root);

    // The kept calls, oldest first.
    std::vector<Audio_Call_Record> Calls() const;
    int Count(Audio_Call_Kind kind, std::string_view source) const;
    std::size_t Total_Calls() const { return total_; }
    void Clear();

    void End_Frame(World& world) override;

  protected:
    void Note(const Audio_Call& call) override;

  private:
    static constexpr std::size_t Name_Length = 48;
    struct Entry {
        Audio_Call_Kind Kind{};
        std::array<char, Name_Length> Source{};
        std::array<char, Name_Length> Clip{};
        float Pitch = 1.0f;
        float Volume = 1.0f;
    };
    std::vector<Entry> ring_;
    std::size_t next_ = 0;
    std::size_t size_ = 0;
    std::size_t total_ = 0;
};

}  // namespace engine
