#pragma once
// The game's own clock. Frames normally last as long as the wall clock says. Under the testing
// aid GORVANE_FIXED_STEP=<seconds> every frame the game plays lasts exactly that long in game
// time, whatever the wall clock did, and nothing waits for the wall clock: a run then plays
// the same frames on a busy machine as on an idle one, only slower or faster. The paces that
// follow this clock (the scripted keys' delays, the health lines' interval, the renderer's own
// effect timers) count game seconds under the aid and wall seconds without it.
#include <cstdint>

namespace sys {

inline constexpr const char* kFixedStepVariable = "GORVANE_FIXED_STEP";

// The steps the aid takes: a thousandth of a second to one second. A smaller step would leave
// a run crawling through game time, a larger one play frames of minutes that the game cuts to
// a second anyway.
inline constexpr double kShortestFixedStep = 0.001;
inline constexpr double kLongestFixedStep = 1.0;

// The step a value of GORVANE_FIXED_STEP asks for in seconds, or 0 (the wall clock) for no
// value (null or empty). A value that is no number of seconds from kShortestFixedStep to
// kLongestFixedStep is refused with one log line that names it and says the wall clock is
// used instead.
double FixedStepFrom(const char* text);
// The same for the variable as it is set.
double FixedStepRequested();

// The step the clock runs at, 0 while frames follow the wall clock (until the Game sets one).
double FixedStep();
// Sets the step for the rest of the run (0 follows the wall clock) and starts the game clock
// at 0; for the Game's start and for tests.
void SetFixedStep(double seconds);

// Seconds on the game's clock: under the fixed step the frames counted so far times the step,
// else the steady clock's seconds since the process first asked.
double GameSeconds();
// Frames counted under the fixed step.
std::uint64_t GameFrames();
// Under the fixed step, one frame more on the clock; the Game calls it once per frame it
// plays. Without the step it does nothing.
void AdvanceGameClock();

} // namespace sys
