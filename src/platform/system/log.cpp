#include "platform/system/log.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace sys {

namespace {

std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}

// Under LogMutex.
std::vector<const std::function<void(std::string_view)>*>& Listeners() {
    static std::vector<const std::function<void(std::string_view)>*> listeners;
    return listeners;
}

} // namespace

void LogLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    const std::lock_guard<std::mutex> lock(LogMutex());
    std::cout << line << std::flush;
    for (const auto* listener : Listeners()) {
        (*listener)(text);
    }
}

LogListener::LogListener(std::function<void(std::string_view line)> onLine)
    : m_on_line(std::move(onLine)) {
    const std::lock_guard<std::mutex> lock(LogMutex());
    Listeners().push_back(&m_on_line);
}

LogListener::~LogListener() {
    const std::lock_guard<std::mutex> lock(LogMutex());
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &m_on_line), listeners.end());
}

} // namespace sys
