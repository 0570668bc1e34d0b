#include "platform/sound/sound_file.h"

#include <cstring>

namespace sound {
namespace {

bool StartsWith(const std::vector<u8>& bytes, std::size_t at, const char* text) {
    const std::size_t length = std::strlen(text);
    return at + length <= bytes.size() && std::memcmp(bytes.data() + at, text, length) == 0;
}

u32 Little32(const std::vector<u8>& bytes, std::size_t at) {
    return static_cast<u32>(bytes[at]) | static_cast<u32>(bytes[at + 1]) << 8 |
           static_cast<u32>(bytes[at + 2]) << 16 | static_cast<u32>(bytes[at + 3]) << 24;
}

std::string CheckWav(const std::vector<u8>& bytes) {
    bool format = false;
    // The chunks after "RIFF", its size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const u32 size = Little32(bytes, at + 4);
        const bool samples = StartsWith(bytes, at, "data");
        if (static_cast<u64>(size) > bytes.size() - at - 8) {
            return samples ? "its samples are cut short" : "a chunk runs past the end of the file";
        }
        if (StartsWith(bytes, at, "fmt ")) {
            if (size < 16) {
                return "its format chunk is too short";
            }
            format = true;
        }
        if (samples) {
            return format ? "" : "its samples come before their format";
        }
        // Chunks are padded to an even length.
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return "it holds no samples";
}

// The length of the MPEG audio frame whose header is at `at`, or 0 when none is there.
std::size_t FrameLength(const std::vector<u8>& bytes, std::size_t at) {
    if (at + 4 > bytes.size() || bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (bytes[at + 1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (bytes[at + 1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = bytes[at + 2] >> 4;
    const int rateIndex = (bytes[at + 2] >> 2) & 3;
    const int padding = (bytes[at + 2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return 0;
    }
    static constexpr int kBitrates[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, III
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2, I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2, II and III
    };
    static constexpr int kRates[3][3] = {
        {11025, 12000, 8000}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const bool first = version == 3;
    const int table = first ? 3 - layer : (layer == 3 ? 3 : 4);
    const int bitrate = kBitrates[table][bitrateIndex - 1] * 1000;
    const int rate = kRates[version == 0 ? 0 : version - 1][rateIndex];
    if (layer == 3) {
        return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    }
    // Layer III of MPEG 2 and 2.5 has half the samples a frame.
    const int samples = layer == 1 && !first ? 72 : 144;
    return static_cast<std::size_t>(samples * bitrate / rate + padding);
}

std::string CheckMp3(const std::vector<u8>& bytes) {
    std::size_t at = 0;
    if (StartsWith(bytes, 0, "ID3")) {
        if (bytes.size() < 10) {
            return "its tag is cut short";
        }
        // A tag's size is four bytes of seven bits each; a footer doubles the header.
        std::size_t size = 0;
        for (int i = 6; i < 10; ++i) {
            size = size << 7 | (bytes[static_cast<std::size_t>(i)] & 0x7F);
        }
        at = 10 + size + ((bytes[5] & 0x10) != 0 ? 10 : 0);
        if (at > bytes.size()) {
            return "its tag is cut short";
        }
    }
    std::size_t frames = 0;
    while (at < bytes.size()) {
        const std::size_t rest = bytes.size() - at;
        if ((rest == 128 && StartsWith(bytes, at, "TAG")) || StartsWith(bytes, at, "APETAGEX") ||
            StartsWith(bytes, at, "LYRICSBEGIN")) {
            break;
        }
        const std::size_t length = FrameLength(bytes, at);
        if (length == 0) {
            return frames == 0 ? "it is no WAV or MP3 file"
                               : "no frame follows frame " + std::to_string(frames) + " at byte " +
                                     std::to_string(at);
        }
        if (length > rest) {
            return "its last frame is cut short (" + std::to_string(rest) + " of " +
                   std::to_string(length) + " bytes)";
        }
        at += length;
        ++frames;
    }
    return frames > 0 ? "" : "it holds no frame";
}

} // namespace

std::string CheckSoundFile(const std::vector<u8>& bytes) {
    if (bytes.empty()) {
        return "it is empty";
    }
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        return CheckWav(bytes);
    }
    return CheckMp3(bytes);
}

} // namespace sound
