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

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

} // namespace

std::string EscapeControlBytes(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool ascii =
            (byte < 0x20 && byte != '\t' && !(keepLineFeeds && byte == '\n')) || byte == 0x7F;
        // U+0080 to U+009F: some terminals take them as the escape sequences' introducers.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (ascii) {
            AppendEscaped(out, byte);
        } else if (c1) {
            AppendEscaped(out, byte);
            AppendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

void LogLine(std::string_view text) {
    std::string line = EscapeControlBytes(text);
    line.push_back('\n');
    const std::lock_guard<std::mutex> lock(LogMutex());
    std::cout << line << std::flush;
    // Listeners see the line as written.
    const std::string_view written(line.data(), line.size() - 1);
    for (const auto* listener : Listeners()) {
        (*listener)(written);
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
