#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/clock.h"
#include "platform/system/game_clock.h"
#include "platform/system/sleep.h"

namespace {

class SystemClock : public ::testing::Test {
  protected:
    void TearDown() override { sys::SetTimeSource(nullptr); }
};

TEST_F(SystemClock, MonotonicCounterInNanoseconds) {
    EXPECT_EQ(sys::PerformanceFrequency(), 1000000000u);
    const std::uint64_t first = sys::PerformanceCounter();
    const std::uint64_t second = sys::PerformanceCounter();
    EXPECT_LE(first, second);
    EXPECT_GT(first, 0u);
}

TEST_F(SystemClock, InjectedSourceGivesExactTimesUntilRemoved) {
    sys::ManualClock clock;
    clock.Set(1000);
    sys::SetTimeSource(&clock);
    const std::uint64_t before = sys::PerformanceCounter();
    EXPECT_EQ(before, 1000u);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(sys::SecondsBetween(before, sys::PerformanceCounter()), 0.5);

    sys::SetTimeSource(nullptr);
    EXPECT_GT(sys::PerformanceCounter(), 1000u + 500000000u);
}

// Under the fixed step the game's clock is the frames counted times the step, however long
// the frames took; without it the clock is the wall's and counting frames does nothing.
TEST(GameClock, FixedStepCountsFramesNotTheWallClock) {
    sys::SetFixedStep(0.05);
    EXPECT_EQ(sys::GameSeconds(), 0.0);
    for (int i = 0; i < 3; ++i) {
        sys::AdvanceGameClock();
        sys::Sleep(2);
    }
    EXPECT_EQ(sys::GameFrames(), 3u);
    EXPECT_DOUBLE_EQ(sys::GameSeconds(), 0.15);

    sys::SetFixedStep(0.0);
    const double wall = sys::GameSeconds();
    sys::AdvanceGameClock();
    EXPECT_EQ(sys::GameFrames(), 0u);
    sys::Sleep(2);
    EXPECT_GT(sys::GameSeconds(), wall);
}

TEST(GameClock, TheStepAidReadsAPositiveNumberOnly) {
    const struct {
        const char* text;
        double step;
    } rows[] = {{"0.0333", 0.0333}, {"1", 1.0}, {"0", 0.0},    {"-0.1", 0.0},
                {"fast", 0.0},      {"", 0.0},  {"0.1s", 0.0}, {"inf", 0.0}};
    for (const auto& row : rows) {
        setenv(sys::kFixedStepVariable, row.text, 1);
        EXPECT_EQ(sys::FixedStepRequested(), row.step) << row.text;
    }
    unsetenv(sys::kFixedStepVariable);
    EXPECT_EQ(sys::FixedStepRequested(), 0.0);
}

} // namespace
