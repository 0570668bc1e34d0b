#pragma once
// The C runtime's rand()/srand() sequence, reproduced so that seeded runs and the
// scripts' "Rand"/"FRand" give the same numbers on every platform. Each thread has its
// own state, which starts at the thread seed (1 unless set).
#include <cstdint>
#include <optional>

namespace crt {

constexpr int kRandMax = 0x7FFF;

// The testing aid that fixes every random draw of a run: GORVANE_SEED=<n>.
inline constexpr const char* kSeedVariable = "GORVANE_SEED";

void SeedRand(std::uint32_t seed);
int Rand();

// Where every thread's generator starts that has not drawn yet: a thread draws the same
// numbers whichever thread ran first.
void SetThreadSeed(std::uint32_t seed);
// The seed of GORVANE_SEED (a whole number); none when unset or unreadable.
std::optional<std::uint32_t> SeedRequested();

} // namespace crt
