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

u32 Big32(const std::vector<u8>& bytes, std::size_t at) {
    return static_cast<u32>(bytes[at]) << 24 | static_cast<u32>(bytes[at + 1]) << 16 |
           static_cast<u32>(bytes[at + 2]) << 8 | static_cast<u32>(bytes[at + 3]);
}

// The file length that an "Info" or "Xing" tag in the layer III frame at `at` records (the
// tag encoders put in a first frame of no sound), or 0 when the frame holds none. Frames alone
// cannot tell a file cut at the end of a frame from a shorter whole one; the tag can.
std::size_t RecordedLength(const std::vector<u8>& bytes, std::size_t at) {
    if (((bytes[at + 1] >> 1) & 3) != 1) {
        return 0;
    }
    const bool mpeg1 = ((bytes[at + 1] >> 3) & 3) == 3;
    const bool mono = (bytes[at + 3] >> 6) == 3;
    const bool crc = (bytes[at + 1] & 1) == 0;
    const std::size_t tag = at + 4 + (crc ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (!StartsWith(bytes, tag, "Info") && !StartsWith(bytes, tag, "Xing")) {
        return 0;
    }
    if (tag + 8 > bytes.size()) {
        return 0;
    }
    const u32 fields = Big32(bytes, tag + 4);
    // The byte count follows the frame count when both are there.
    const std::size_t count = tag + 8 + ((fields & 1u) != 0 ? 4 : 0);
    if ((fields & 2u) == 0 || count + 4 > bytes.size()) {
        return 0;
    }
    return Big32(bytes, count);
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
    std::size_t recorded = 0;
    while (at < bytes.size()) {
        const std::size_t rest = bytes.size() - at;
        if ((rest == 128 && StartsWith(bytes, at, "TAG")) || StartsWith(bytes, at, "APETAGEX") ||
            StartsWith(bytes, at, "LYRICSBEGIN")) {
            break;
        }
        if (frames > 0 && rest < 4) {
            return "its last frame is cut short (" + std::to_string(rest) +
                   " bytes, not even a header)";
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
        if (frames == 0) {
            recorded = RecordedLength(bytes, at);
        }
        at += length;
        ++frames;
    }
    // The count takes in the tags around the frames with some encoders: the whole file is at
    // least that long.
    if (recorded > bytes.size()) {
        return "it is cut short (" + std::to_string(bytes.size()) + " of the " +
               std::to_string(recorded) + " bytes its first frame records)";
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
