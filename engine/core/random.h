#pragma once
// Seedable uniform random numbers shared by the whole program (the runner's --seed sets it).
#include <cstdint>

namespace engine::Random {
void Seed(std::uint64_t seed);
// Uniform in [0, 1].
float Value();
// Uniform in [min, max) for floats.
float Range(float min, float max);
// Uniform in [min, max) for integers; min when max <= min.
int Range(int min, int max);
}  // namespace engine::Random
