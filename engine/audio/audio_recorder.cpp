/*
 * Records audio calls in a ring of fixed-size entries and advances the voices by unscaled time at
 * the end of a frame. Note writes at next_ and steps it; size_ stops at Capacity while total_
 * counts on.
 */
#include "engine/audio/audio_recorder.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {
namespace {
template <std::size_t N>
void Copy_Name(std::array<char, N>& to, std::string_view from) {
    // Leaves room for the terminator: a 48-character array keeps at most 47 characters and longer
    // names are cut.
    const std::size_t n = std::min(from.size(), N - 1);
    std::copy_n(from.data(), n, to.data());
    to[n] = '\0';
}
}  // namespace

Audio_Recorder::Audio_Recorder(std::filesystem::path assets_root) : Audio_Output(std::move(assets_root)) {
    ring_.resize(Capacity);
}

void Audio_Recorder::Note(const Audio_Call& call) {
    Entry& e = ring_[next_];
    e.Kind = call.Kind;
    Copy_Name(e.Source, call.Source);
    Copy_Name(e.Clip, call.Clip);
    e.Pitch = call.Pitch;
    e.Volume = call.Volume;
    next_ = (next_ + 1) % Capacity;
    size_ = std::min(size_ + 1, Capacity);
    ++total_;
}

std::vector<Audio_Call_Record> Audio_Recorder::Calls() const {
    std::vector<Audio_Call_Record> out;
    out.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i) {
        // Starts at the oldest entry. With 3 calls kept and next_ at 3, i = 0 gives slot 0; in a
        // full ring it gives next_, the slot to be overwritten next. Adding Capacity first keeps
        // the unsigned subtraction from wrapping.
        const Entry& e = ring_[(next_ + Capacity - size_ + i) % Capacity];
        out.push_back({e.Kind, e.Source.data(), e.Clip.data(), e.Pitch, e.Volume});
    }
    return out;
}

int Audio_Recorder::Count(Audio_Call_Kind kind, std::string_view source) const {
    int n = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        const Entry& e = ring_[(next_ + Capacity - size_ + i) % Capacity];
        if (e.Kind == kind && source == e.Source.data()) ++n;
    }
    return n;
}

void Audio_Recorder::Clear() {
    // Old entries stay in the ring, but a size_ of 0 hides them.
    next_ = size_ = total_ = 0;
}

// Sound runs in real time, whatever the game's time scale, and not at all while paused.
void Audio_Recorder::End_Frame(World& world) {
    if (!Paused()) Voices().Advance(world.Time().Unscaled_Delta_Time);
}

}  // namespace engine
