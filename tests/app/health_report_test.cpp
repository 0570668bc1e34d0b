// The health lines of unattended runs: one per full interval, with the figures the soak reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/health_lines.h"
#include "app/health_report.h"

namespace {

using game_process::HealthSample;

TEST(HealthReport, OneLinePerFullIntervalWithFiguresTheSoakReadsBack) {
    testing::internal::CaptureStdout();
    HealthReport report(1.0);
    for (int i = 0; i < 7; ++i) {
        report.Frame(0.25, 0.25);
    }
    report.Frame(0.5, 0.5);
    HealthReport off(0.0);
    off.Frame(5.0, 5.0);
    const std::string output = testing::internal::GetCapturedStdout();

    const std::vector<HealthSample> samples = game_process::ReadHealthLines(output);
    ASSERT_EQ(samples.size(), 2u) << output;
    // Four frames filled the first second; three more and a long one the next 1.25 s.
    EXPECT_EQ(samples[0].seconds, 1.0);
    EXPECT_DOUBLE_EQ(samples[0].frameMs, 250.0);
    EXPECT_EQ(samples[1].seconds, 2.0);
    EXPECT_DOUBLE_EQ(samples[1].frameMs, 312.5);
    EXPECT_GT(samples[0].rssKb, 0.0);
    EXPECT_NE(output.find("frame_max_ms=500"), std::string::npos) << output;
}

// Under a fixed step the lines keep to the interval's multiples on the game's clock: fifty
// tenths of a second fill five seconds (their sum falls short by rounding), and a step that
// does not divide the interval leaves its remainder to the next, so the run's seconds read
// 5, 10, ... and never drift past a multiple a run waits for.
TEST(HealthReport, FixedStepsGiveALineAtEveryMultipleOfTheInterval) {
    const struct {
        double step;
        int frames;
    } cases[] = {{0.1, 3000}, {0.0333, 9010}, {1.0 / 30.0, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        testing::internal::CaptureStdout();
        HealthReport report(5.0);
        for (int i = 0; i < c.frames; ++i) {
            report.Frame(0.01, c.step);
        }
        const std::string output = testing::internal::GetCapturedStdout();
        const std::vector<HealthSample> samples = game_process::ReadHealthLines(output);
        ASSERT_EQ(samples.size(), 60u) << output;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i].seconds, 5.0 * static_cast<double>(i + 1));
        }
    }
}

// Readings stand as last set, each once and in the order first set, on every line after.
TEST(HealthReport, ReadingsStandAsLastSetOnEveryLine) {
    testing::internal::CaptureStdout();
    HealthReport report(1.0);
    report.SetReading("robot_at", "1,2,3");
    report.SetReading("robot_tilt_deg", "4");
    report.Frame(1.0, 1.0);
    report.SetReading("robot_at", "5,6,7");
    report.Frame(1.0, 1.0);
    const std::string output = testing::internal::GetCapturedStdout();

    const std::size_t second = output.find("Health: ", 1);
    ASSERT_NE(second, std::string::npos) << output;
    const std::string first = output.substr(0, second);
    const std::string next = output.substr(second);
    EXPECT_NE(first.find(" robot_at=1,2,3 robot_tilt_deg=4"), std::string::npos) << first;
    EXPECT_NE(next.find(" robot_at=5,6,7 robot_tilt_deg=4"), std::string::npos) << next;
    EXPECT_EQ(next.find("1,2,3"), std::string::npos) << next;
    EXPECT_EQ(game_process::ReadHealthLines(output).size(), 2u) << output;
    // Read back as the game runs read them: the places in order, from an offset on.
    const std::vector<game_process::RobotPlace> places = game_process::RobotPlaces(output);
    ASSERT_EQ(places.size(), 2u) << output;
    EXPECT_EQ(places[1].x, 5.0f);
    EXPECT_EQ(places[1].z, 7.0f);
    EXPECT_EQ(game_process::RobotPlaces(output, second).size(), 1u);
    EXPECT_TRUE(game_process::RobotPlaces(output, output.size() + 10).empty());
    game_process::RobotPlace place;
    EXPECT_FALSE(game_process::ReadRobotPlace("Health: seconds=1 robot_at=1,x,3", place));
}

// A level's lines fall at the same frames of its play however long the menus before it ran:
// restarted as a state starts, the count begins at 0 and the last state's readings are gone.
TEST(HealthReport, ARestartCountsFromTheStartOfTheStateThatBegins) {
    for (const int menuFrames : {3, 7}) {
        SCOPED_TRACE(std::to_string(menuFrames) + " frames of menu");
        testing::internal::CaptureStdout();
        HealthReport report(1.0);
        report.SetReading("robot_at", "1,2,3");
        for (int i = 0; i < menuFrames; ++i) {
            report.Frame(0.01, 0.25);
        }
        const std::string menu = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        report.Restart();
        for (int frame = 1; frame <= 8; ++frame) {
            report.SetReading("robot_tilt_deg", std::to_string(frame));
            report.Frame(0.01, 0.25);
        }
        const std::string level = testing::internal::GetCapturedStdout();
        const std::vector<HealthSample> samples = game_process::ReadHealthLines(level);
        ASSERT_EQ(samples.size(), 2u) << menu << level;
        EXPECT_EQ(samples[0].seconds, 1.0);
        EXPECT_EQ(samples[1].seconds, 2.0);
        // Written at the level's fourth and eighth frames, with their readings alone.
        EXPECT_NE(level.find("seconds=1 frames=4 "), std::string::npos) << level;
        EXPECT_NE(level.find(" robot_tilt_deg=4\n"), std::string::npos) << level;
        EXPECT_NE(level.find(" robot_tilt_deg=8\n"), std::string::npos) << level;
        EXPECT_EQ(level.find("robot_at"), std::string::npos) << level;
    }
}

} // namespace
