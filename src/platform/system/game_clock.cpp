/*
 * Keeps one process-wide clock that either multiplies a frame count by a fixed step or reads the
 * steady clock since first use. SetFixedStep chooses the mode and zeroes the count,
 * AdvanceGameClock adds a frame only while a step is set, and GameSeconds reads whichever mode
 * applies.
 */
#include "platform/system/game_clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/system/log.h"

namespace sys {

double FixedStepFrom(const char* text) {
    if (text == nullptr || *text == '\0') {
        return 0.0;
    }
    char* end = nullptr;
    // strtod leaves end past the digits it read, so "0.05" passes while "0.05s" stops at 's' and
    // is refused.
    const double step = std::strtod(text, &end);
    // Written so that NaN fails too.
    if (end != text && *end == '\0' && step >= kShortestFixedStep && step <= kLongestFixedStep) {
        return step;
    }
    Log() << kFixedStepVariable << ": \"" << Excerpt(text) << "\" is no number of seconds from "
          << kShortestFixedStep << " to " << kLongestFixedStep
          << "; frames follow the wall clock instead";
    return 0.0;
}

double FixedStepRequested() {
    return FixedStepFrom(std::getenv(kFixedStepVariable));
}

namespace {

struct Clock {
    std::atomic<double> step{0.0};
    std::atomic<std::uint64_t> frames{0};
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Clock& TheClock() {
    // Built on first use, so start marks the first call of any clock function.
    static Clock clock;
    return clock;
}

} // namespace

double FixedStep() {
    return TheClock().step.load();
}

void SetFixedStep(double seconds) {
    Clock& clock = TheClock();
    // A NaN, infinite or negative step falls back to the wall clock.
    clock.step.store(std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0);
    // Zeroing the count starts game time at 0 under the new step.
    clock.frames.store(0);
}

double GameSeconds() {
    const Clock& clock = TheClock();
    const double step = clock.step.load();
    if (step > 0.0) {
        // With a step of 0.01, 250 frames give 2.5 seconds.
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
