#include "platform/system/game_clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace sys {

double FixedStepRequested() {
    const char* const text = std::getenv(kFixedStepVariable);
    if (text == nullptr) {
        return 0.0;
    }
    char* end = nullptr;
    const double step = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(step) && step > 0.0 ? step : 0.0;
}

namespace {

struct Clock {
    std::atomic<double> step{0.0};
    std::atomic<std::uint64_t> frames{0};
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& TheClock() {
    static Clock clock;
    return clock;
}

} // namespace

double FixedStep() {
    return TheClock().step.load();
}

void SetFixedStep(double seconds) {
    Clock& clock = TheClock();
    clock.step.store(std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0);
    clock.frames.store(0);
}

double GameSeconds() {
    const Clock& clock = TheClock();
    const double step = clock.step.load();
    if (step > 0.0) {
        return static_cast<double>(clock.frames.load()) * step;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - clock.start).count();
}

std::uint64_t GameFrames() {
    return TheClock().frames.load();
}

void AdvanceGameClock() {
    Clock& clock = TheClock();
    if (clock.step.load() > 0.0) {
        clock.frames.fetch_add(1);
    }
}

} // namespace sys
