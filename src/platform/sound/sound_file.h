#pragma once
// What a sound file must look like before its bytes go to the decoder, which takes a cut or
// damaged file in silence (it plays what it can, or noise). The game's sounds are WAV and
// MP3 files, and no other format reaches the decoder. A WAV's chunks must lie inside the
// file and hold its format and its samples; an MP3's frames (after an ID3 tag, before an
// ID3v1 or APE tag) must follow one another to its end, the last one whole, and the file be
// as long as an "Info" or "Xing" tag of its first frame records.
#include <string>
#include <vector>

#include "platform/system/types.h"

namespace sound {

// Why the bytes cannot be a whole sound file, or "" when they can.
std::string CheckSoundFile(const std::vector<u8>& bytes);

} // namespace sound
