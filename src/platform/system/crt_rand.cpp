#include "platform/system/crt_rand.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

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

std::optional<std::uint32_t> SeedRequested() {
    const char* const text = std::getenv(kSeedVariable);
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno != 0 || seed > 0xFFFFFFFFull || *text == '-') {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seed);
}

} // namespace crt
