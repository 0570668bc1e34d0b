#include "platform/system/crt_rand.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace crt {
namespace {
std::atomic<std::uint32_t> s_thread_seed{1};
thread_local std::uint32_t t_state = s_thread_seed.load();
} // namespace

void SeedRand(std::uint32_t seed) {
    t_state = seed;
}

int Rand() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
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
