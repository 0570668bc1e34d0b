#include "platform/system/crt_rand.h"

#include <atomic>
#include <cstdlib>

#include "platform/system/log.h"

namespace crt {
namespace {
std::atomic<std::uint32_t> s_thread_seed{1};
thread_local std::uint32_t t_state = s_thread_seed.load();
// The state a scope put in place of the thread's own; null while none does.
thread_local std::uint32_t* t_scoped = nullptr;

std::uint32_t& State() {
    return t_scoped != nullptr ? *t_scoped : t_state;
}
} // namespace

void SeedRand(std::uint32_t seed) {
    State() = seed;
}

int Rand() {
    std::uint32_t& state = State();
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

ScopedRandState::ScopedRandState(RandState& state) : m_previous(t_scoped) {
    t_scoped = &state.state;
}

ScopedRandState::~ScopedRandState() {
    t_scoped = m_previous;
}

void SetThreadSeed(std::uint32_t seed) {
    s_thread_seed.store(seed);
}

std::optional<std::uint32_t> SeedFrom(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    // Digits only: strtoull would take a sign, a space or a value past 32 bits in its own way.
    std::uint64_t seed = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9' && seed <= 0xFFFFFFFFull; ++p) {
        seed = seed * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (*p == '\0' && seed <= 0xFFFFFFFFull) {
        return static_cast<std::uint32_t>(seed);
    }
    sys::Log() << kSeedVariable << ": \"" << sys::Excerpt(text)
               << "\" is no whole number from 0 to 4294967295; the clock seeds the draws "
                  "instead, so the run is not repeatable";
    return std::nullopt;
}

std::optional<std::uint32_t> SeedRequested() {
    return SeedFrom(std::getenv(kSeedVariable));
}

} // namespace crt
