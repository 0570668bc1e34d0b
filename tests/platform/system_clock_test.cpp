#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/game_clock.h"
#include "platform/system/log.h"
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

// A step outside a thousandth of a second to one second is refused, and every value refused is
// named with what is used instead: none falls back to the wall clock without a word.
TEST(GameClock, TheStepAidTakesASaneStepAndNamesAnyOtherValue) {
    const struct {
        const char* text;
        double step;
        bool named;
    } rows[] = {{"0.0333", 0.0333, false}, {"1", 1.0, false},  {"0.001", 0.001, false},
                {"0", 0.0, true},          {"-1", 0.0, true},  {"-0.1", 0.0, true},
                {"nan", 0.0, true},        {"abc", 0.0, true}, {"0.1s", 0.0, true},
                {"inf", 0.0, true},        {"1e9", 0.0, true}, {"1.5", 0.0, true},
                {"0.0005", 0.0, true},     {"", 0.0, false},   {nullptr, 0.0, false}};
    for (const auto& row : rows) {
        const std::string shown = row.text != nullptr ? row.text : "unset";
        if (row.text != nullptr) {
            setenv(sys::kFixedStepVariable, row.text, 1);
        } else {
            unsetenv(sys::kFixedStepVariable);
        }
        std::vector<std::string> lines;
        {
            const sys::LogListener listener(
                [&lines](std::string_view line) { lines.emplace_back(line); });
            EXPECT_EQ(sys::FixedStepRequested(), row.step) << shown;
        }
        if (row.named) {
            EXPECT_EQ(lines, std::vector<std::string>{"GORVANE_FIXED_STEP: \"" + shown +
                                                      "\" is no number of seconds from 0.001 to "
                                                      "1; frames follow the wall clock instead"});
        } else {
            EXPECT_TRUE(lines.empty()) << shown;
        }
    }
    unsetenv(sys::kFixedStepVariable);
}

} // namespace
