#pragma once
// A fingerprint of where a run stands, so that a replay can show it reached the same state as
// the run it was recorded from: the game's counters, the runner's distance along the track, the
// character's position and the enemy's pose (every bone's position and rotation, and its
// bodies' true poses). Floats are hashed bit for bit (a zero's sign aside): the same build fed
// the same frames gives the same bits, and a replay that drifts by any amount shows. FNV-1a,
// 64 bits, printed as 16 hex digits.
//
// The runner adds a State_Hash_Report to every run; it prints a line at each level's end,
//   state: level 0 | Level_1 | hash 0123456789abcdef
// and the runner prints one for the run's end:
//   state: end | frame 3456 | Level_2 | hash 0123456789abcdef
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

class State_Hasher {
  public:
    void Add_Bytes(const void* data, std::size_t size);
    void Add(std::int64_t v) { Add_Bytes(&v, sizeof v); }
    void Add(float v);
    void Add(engine::vec3 v);
    void Add(engine::quat q);
    void Add(std::string_view s);
    std::uint64_t Value() const { return value_; }

  private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// The state of the game in the registry now (what is loaded of it).
std::uint64_t Game_State_Hash();
std::string Hash_Text(std::uint64_t hash);

class State_Hash_Report : public engine::Component {
  public:
    void Start() override;
    void On_Destroy() override;
    // The run's last line: the frame it ended at and the state there.
    void Print_End() const;

  private:
    void On_Level_End();
};
