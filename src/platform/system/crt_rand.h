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

// A generator of its own for a part of the game whose draws must not move anyone else's
// (the renderer's effects draw every frame, in numbers that follow what was on screen before).
struct RandState {
    std::uint32_t state = 1;
};

// While it lives, Rand() and SeedRand() on the thread that made it use state instead of the
// thread's own generator. Scopes nest.
class ScopedRandState {
  public:
    explicit ScopedRandState(RandState& state);
    ~ScopedRandState();
    ScopedRandState(const ScopedRandState&) = delete;
    ScopedRandState& operator=(const ScopedRandState&) = delete;

  private:
    std::uint32_t* m_previous;
};

// Where every thread's generator starts that has not drawn yet: a thread draws the same
// numbers whichever thread ran first.
void SetThreadSeed(std::uint32_t seed);
// The seed a value of GORVANE_SEED asks for: a whole number from 0 to 4294967295 in decimal
// digits. None for no value (null or empty), and none for any other value, after one log line
// that names it and says the clock seeds the draws instead.
std::optional<std::uint32_t> SeedFrom(const char* text);
// The same for the variable as it is set.
std::optional<std::uint32_t> SeedRequested();

} // namespace crt
