#pragma once
// What the fuzz targets share: a scratch folder of their own for the files the readers
// take by path, and a check that stops the run with a message, which libFuzzer records
// as a crash together with the input that caused it.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/system/files.h"

namespace fuzz {

// The process's own folder under the temporary folder, made on first use.
inline const std::string& ScratchFolder() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string* const folder = [] {
        const char* const base = std::getenv("TMPDIR");
        auto* const path =
            new std::string(std::string(base != nullptr ? base : "/tmp") + "/gorvane-fuzz-XXXXXX");
        if (mkdtemp(path->data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        // libFuzzer leaves through exit at the end of a timed run.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return path;
    }();
    return *folder;
}

inline std::string ScratchPath(const std::string& name) {
    return ScratchFolder() + "/" + name;
}

// The text an input stands for. One that begins "REPEAT<n>:" stands for the rest of it
// repeated n times (at most `largest` bytes in all: a little more than the reader takes), so a
// short input reaches the sizes and the nesting the readers refuse ("REPEAT100000:<a>" is
// 300 KB of elements, each inside the last); any other input stands for itself.
inline constexpr std::size_t kPastSaveFileLimit = std::size_t{320} << 10;
inline constexpr std::size_t kPastDefinitionsLimit = std::size_t{5} << 20;

inline std::string Expanded(const std::uint8_t* data, std::size_t size, std::size_t largest) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::string kMark = "REPEAT";
    std::size_t at = kMark.size();
    std::size_t times = 0;
    while (text.compare(0, kMark.size(), kMark) == 0 && at < text.size() && at < 16 &&
           text[at] >= '0' && text[at] <= '9') {
        times = times * 10 + static_cast<std::size_t>(text[at] - '0');
        ++at;
    }
    if (at == kMark.size() || at >= text.size() || text[at] != ':' || at + 1 == text.size()) {
        return text;
    }
    const std::string piece = text.substr(at + 1);
    std::string expanded;
    for (std::size_t i = 0; i < times && expanded.size() + piece.size() <= largest; ++i) {
        expanded += piece;
    }
    return expanded;
}

// Writes the input as a file of the scratch folder and returns its path.
inline std::string InputFile(const std::string& bytes, const std::string& name) {
    const std::string path = ScratchPath(name);
    const std::size_t size = bytes.size();
    std::FILE* const file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(bytes.data(), 1, size, file) != size) ||
        std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

inline std::string InputFile(const std::uint8_t* data, std::size_t size, const std::string& name) {
    return InputFile(std::string(reinterpret_cast<const char*>(data), size), name);
}

inline std::string ReadBack(const std::string& path) {
    std::string text;
    std::string error;
    if (!sys::ReadFile(path, text, &error)) {
        std::fprintf(stderr, "cannot read back %s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
    return text;
}

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Where each read starts: the type's defaults when it has them. A read that cannot read its
// file gives every default, one that can sets what the file holds; starting both reads from
// the defaults keeps what no file holds (the fixed keys of the controls) alike on both sides.
template <class Value> Value Unread() {
    if constexpr (requires { Value::Defaults(); }) {
        return Value::Defaults();
    } else {
        return Value{};
    }
}

// Reads the file at path with read and writes what was read with write. What the written
// file reads back as must be what was read from the file in the first place (same tells),
// and writing that again must give the same text: otherwise the writer lost something, or
// produced something the reader takes differently.
template <class Value, class Read, class Write, class Same = std::equal_to<Value>>
void CheckRoundTrip(const std::string& path, Read read, Write write, const char* what,
                    Same same = {}) {
    Value first = Unread<Value>();
    read(path, first);
    const std::string written = ScratchPath("written.xml");
    if (!write(written, first)) {
        return;
    }
    const std::string once = ReadBack(written);
    Value second = Unread<Value>();
    Check(read(written, second), what);
    Check(same(first, second), what);
    Check(write(written, second), what);
    Check(ReadBack(written) == once, what);
}

} // namespace fuzz
