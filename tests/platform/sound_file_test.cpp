// What the mixer's decoder is never handed: a sound file that is cut short, damaged or no
// sound file at all, which it would otherwise play in part, as noise, or in silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/sound_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<u8> DataFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<u8> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string Word(u32 value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// A WAV of the given chunks after "RIFF", its size and "WAVE".
std::string Wav(const std::string& chunks) {
    return "RIFF" + Word(static_cast<u32>(4 + chunks.size())) + "WAVE" + chunks;
}

std::string Chunk(const std::string& id, const std::string& body, u32 claimed) {
    return id + Word(claimed) + body;
}

TEST(SoundFile, EverySoundTheGameShipsIsWhole) {
    const fs::path sounds = fs::path(GORVANE_SOURCE_DIR) / "data" / "sounds";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(sound::CheckSoundFile(DataFile(entry.path())), "") << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST(SoundFile, ACutOrDamagedFileIsRefusedWithWhy) {
    const fs::path fx = fs::path(GORVANE_SOURCE_DIR) / "data" / "sounds" / "sound fx";
    const std::vector<u8> mp3 = DataFile(fx / "punch.mp3");
    const std::vector<u8> wav =
        DataFile(fs::path(GORVANE_SOURCE_DIR) / "data" / "sounds" / "music" / "filmleader.wav");
    ASSERT_GT(mp3.size(), 1000u);
    ASSERT_GT(wav.size(), 1000u);
    std::vector<u8> mp3Junk = mp3;
    mp3Junk.insert(mp3Junk.begin() + static_cast<std::ptrdiff_t>(mp3.size() / 2), {'j', 'u', 'n'});
    std::vector<u8> tagged = Bytes("ID3");
    tagged.insert(tagged.end(), {4, 0, 0, 0, 0, 0, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    tagged.insert(tagged.end(), mp3.begin(), mp3.end());
    std::vector<u8> withTrailer = mp3;
    const std::string trailer = "TAG" + std::string(125, ' ');
    withTrailer.insert(withTrailer.end(), trailer.begin(), trailer.end());

    const std::string format = Chunk("fmt ", std::string(16, '\1'), 16);
    struct Case {
        const char* what;
        std::vector<u8> bytes;
        const char* reason; // "" for a whole file
    } const cases[] = {
        {"a whole MP3 behind an ID3 tag", tagged, ""},
        {"a whole MP3 with an ID3v1 tag", withTrailer, ""},
        {"an MP3 cut to a third", std::vector<u8>(mp3.begin(), mp3.begin() + mp3.size() / 3),
         "cut short"},
        {"an MP3 with bytes in its frames", mp3Junk, "no frame follows"},
        {"a WAV cut to a third", std::vector<u8>(wav.begin(), wav.begin() + wav.size() / 3),
         "samples are cut short"},
        {"a WAV without samples", Bytes(Wav(format)), "no samples"},
        {"a WAV with samples before their format", Bytes(Wav(Chunk("data", "ab", 2) + format)),
         "before their format"},
        {"a WAV whose chunk runs past its end", Bytes(Wav(Chunk("LIST", "ab", 0xFFFFFFF0u))),
         "past the end"},
        {"a short format chunk", Bytes(Wav(Chunk("fmt ", "abcd", 4))), "too short"},
        {"text", Bytes("this is no sound"), "no WAV or MP3"},
        // The game's sounds are WAV and MP3: no other decoder is ever reached.
        {"an Ogg file", Bytes("OggS and whatever follows"), "no WAV or MP3"},
        {"nothing", {}, "empty"},
        {"a cut tag", Bytes("ID3\3"), "tag is cut short"},
        {"a tag longer than the file", Bytes(std::string("ID3\3\0\0\0\0\1\1", 10)),
         "tag is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = sound::CheckSoundFile(c.bytes);
        if (*c.reason == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        }
    }
    // The whole WAV of a chunk list is fine however its chunks are padded.
    EXPECT_EQ(sound::CheckSoundFile(Bytes(Wav(format + Chunk("LIST", "abc", 3) +
                                              std::string(1, '\0') + Chunk("data", "abcd", 4)))),
              "");
}

// Frames alone cannot tell a file cut at the end of a frame from a shorter whole one: the
// "Info" tag that the game's MP3s (and most encoders') carry in their first frame records the
// file's length, and a file shorter than it is refused.
TEST(SoundFile, AnMp3CutAtTheEndOfAFrameIsToldByItsInfoTag) {
    // MPEG 2 layer III, 64 kbit/s, 22050 Hz, one channel: 208-byte frames, 9 bytes of side
    // information after the header, where the tag begins.
    const auto frame = [](const std::string& tag) {
        std::string bytes = std::string("\xFF\xF3\x80\xC4", 4) + std::string(9, '\0') + tag;
        bytes.resize(208, '\0');
        return bytes;
    };
    const auto counts = [](u32 fields, u32 frames, u32 length) {
        std::string out;
        for (const u32 value : {fields, frames, length}) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<char>((value >> shift) & 0xFF));
            }
        }
        return out;
    };
    const std::string audio = frame("") + frame("");
    const std::string info = frame("Info" + counts(3, 2, 3 * 208));
    EXPECT_EQ(sound::CheckSoundFile(Bytes(info + audio)), "");
    EXPECT_EQ(sound::CheckSoundFile(Bytes(info + frame(""))),
              "it is cut short (416 of the 624 bytes its first frame records)");
    // "Xing" alike; a tag without the byte count, or none at all, cannot tell.
    EXPECT_NE(sound::CheckSoundFile(Bytes(frame("Xing" + counts(2, 624, 0)) + frame("")))
                  .find("cut short"),
              std::string::npos);
    EXPECT_EQ(sound::CheckSoundFile(Bytes(frame("Xing" + counts(1, 2, 0)) + frame(""))), "");
    EXPECT_EQ(sound::CheckSoundFile(Bytes(audio)), "");

    // The game's own: walk.mp3 cut after its first frames is named, not played in part.
    const std::vector<u8> walk =
        DataFile(fs::path(GORVANE_SOURCE_DIR) / "data" / "sounds" / "sound fx" / "walk.mp3");
    ASSERT_GT(walk.size(), 416u);
    const std::vector<u8> frames(walk.begin(), walk.begin() + 416);
    EXPECT_NE(sound::CheckSoundFile(frames).find("cut short"), std::string::npos);
}

} // namespace
