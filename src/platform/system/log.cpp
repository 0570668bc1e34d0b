#include "platform/system/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character that starts at text[i] (2 to 4 bytes), or 0
// when the bytes there are none: a stray continuation byte, a start byte of no character, a
// cut sequence, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    // The range of the second byte, narrower than 0x80-0xBF after some leads.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(at(i + k))) {
            return 0;
        }
    }
    return length;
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
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            const bool control =
                (byte < 0x20 && byte != '\t' && !(keepLineFeeds && byte == '\n')) || byte == 0x7F;
            if (control) {
                AppendEscaped(out, byte);
            } else {
                out += text[i];
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(text, i);
        // U+0080 to U+009F: some terminals take them as the escape sequences' introducers.
        const bool c1 =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (length == 0 || c1) {
            // A byte of no character is escaped alone; the bytes after it are looked at anew.
            const std::size_t escaped = c1 ? 2 : 1;
            for (std::size_t k = 0; k < escaped; ++k) {
                AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
            }
            i += escaped;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return std::string(text);
    }
    std::size_t cut = maxBytes;
    // Back to the start of the character the cut falls in; never past the three bytes that
    // may follow a character's first.
    for (int k = 0; k < 3 && cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]));
         ++k) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "...";
}

void GuardStandardStreams() {
    std::signal(SIGPIPE, SIG_IGN);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open takes the lowest free number: this one.
            const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (opened >= 0 && opened != fd) {
                ::close(opened);
            }
        }
    }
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
