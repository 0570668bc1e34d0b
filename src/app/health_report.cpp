#include "app/health_report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/memory_allocator.h"
#include "platform/system/log.h"
#include "platform/system/process_memory.h"

namespace {

// How far below a whole interval (or second) a sum of fixed steps may fall by rounding alone.
constexpr double kSlack = 1e-6;

} // namespace

void HealthReport::AddShare(const std::string& name, double seconds) {
    for (auto& [shareName, total] : m_shares) {
        if (shareName == name) {
            total += seconds;
            return;
        }
    }
    m_shares.emplace_back(name, seconds);
}

void HealthReport::SetReading(const std::string& name, const std::string& value) {
    for (auto& [readingName, reading] : m_readings) {
        if (readingName == name) {
            reading = value;
            return;
        }
    }
    m_readings.emplace_back(name, value);
}

void HealthReport::Frame(double realSeconds, double clockSeconds) {
    if (m_interval <= 0.0) {
        return;
    }
    m_total += clockSeconds;
    m_interval_time += clockSeconds;
    m_interval_real += realSeconds;
    m_longest = std::max(m_longest, realSeconds);
    ++m_frames;
    // A line at each whole interval of the clock: a fixed step that does not divide the
    // interval leaves its remainder to the next one (so the lines keep to the interval's
    // multiples), and the sum of a step that does (fifty tenths) is taken as the whole it
    // stands for. A frame longer than the interval gives one line.
    if (m_interval_time >= m_interval - kSlack) {
        sys::LogLine(Line());
        m_interval_time = std::fmod(std::max(m_interval_time - m_interval, 0.0), m_interval);
        m_interval_real = 0.0;
        m_longest = 0.0;
        m_frames = 0;
        for (auto& share : m_shares) {
            share.second = 0.0;
        }
    }
}

void HealthReport::Restart() {
    m_total = 0.0;
    m_interval_time = 0.0;
    m_interval_real = 0.0;
    m_longest = 0.0;
    m_frames = 0;
    for (auto& share : m_shares) {
        share.second = 0.0;
    }
    m_readings.clear();
}

std::string HealthReport::Line() const {
    u64 live = 0;
    u64 highWater = 0;
    u64 pages = 0;
    for (const MemoryPool* pool : MemoryPoolRegistry::Get().Pools()) {
        live += pool->LiveCount();
        highWater += pool->HighWater();
        pages += pool->PageCount();
    }
    const double meanMs =
        m_frames > 0 ? m_interval_real * 1000.0 / static_cast<double>(m_frames) : 0.0;
    std::ostringstream line;
    line << "Health: seconds=" << static_cast<u64>(m_total + kSlack) << " frames=" << m_frames
         << " frame_ms=" << meanMs << " frame_max_ms=" << m_longest * 1000.0
         << " rss_kb=" << sys::ResidentBytes() / 1024 << " pool_live=" << live
         << " pool_high=" << highWater << " pool_pages=" << pages
         << " rss_peak_kb=" << sys::PeakResidentBytes() / 1024;
    const double frames = static_cast<double>(std::max<u64>(m_frames, 1));
    for (const auto& [name, total] : m_shares) {
        line << ' ' << name << "_ms=" << total * 1000.0 / frames;
    }
    for (const auto& [name, value] : m_readings) {
        line << ' ' << name << '=' << value;
    }
    return line.str();
}
