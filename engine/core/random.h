#pragma once
// Seedable uniform random numbers shared by the whole program (the runner's --seed sets it;
// without it every run draws the same sequence).
#include <cstdint>

namespace engine::Random {
// The sequence a run draws when nothing seeds it.
inline constexpr std::uint64_t Default_Seed = 0x5eed;
void Seed(std::uint64_t seed);
// Uniform in [0, 1], both ends included.
float Value();
// Uniform in [min, max] for floats, both ends included; min when max <= min.
float Range(float min, float max);
// Uniform in [min, max) for integers; min when max <= min.
int Range(int min, int max);
}  // namespace engine::Random
