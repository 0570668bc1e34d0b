#pragma once
// A testing aid for long unattended runs: every so many seconds of the game's clock (wall
// seconds, or game seconds under the fixed step of platform/system/game_clock.h), counted from
// the start of the screen or level in play, the Game writes one "Health: " line with the frames of
// the interval, their mean and longest time, the resident memory and the object pools' live,
// high-water and page counts, so a soak can tell a leak or a slowdown from the log alone.
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"

class HealthReport {
  public:
    // An interval of 0 or less writes nothing.
    explicit HealthReport(double intervalSeconds) : m_interval(intervalSeconds) {}

    bool On() const { return m_interval > 0.0; }

    // Adds seconds of the current frame to a named share of the frame's work; the line gives
    // each share's mean per frame of the interval.
    void AddShare(const std::string& name, double seconds);

    // Sets a reading the line gives as it stands when it is written ("name=value"), such as
    // where the robot is; readings are kept from line to line until set again.
    void SetReading(const std::string& name, const std::string& value);

    // Counts one frame of the given real length that moved the game's clock by clockSeconds
    // (the real length again without the fixed step; 0 for a frame that only waited for
    // loading); writes the line when an interval of the clock is full.
    void Frame(double realSeconds, double clockSeconds);

    // The line for the interval that just ended.
    std::string Line() const;

    // Counts afresh from 0, for a screen or level that starts: its lines fall at the same
    // frames of its play however long what came before it ran, and carry no reading of it.
    void Restart();

  private:
    double m_interval;
    // On the game's clock: the whole run and the interval so far.
    double m_total = 0.0;
    double m_interval_time = 0.0;
    // The real length of the interval's frames.
    double m_interval_real = 0.0;
    double m_longest = 0.0;
    u64 m_frames = 0;
    // In the order first added, so the line reads the same every interval.
    std::vector<std::pair<std::string, double>> m_shares;
    std::vector<std::pair<std::string, std::string>> m_readings;
};
