// The video reader: our AVI checks and our stream and picture path over FFmpeg. Any bytes in
// a file either fail to open with a reason or give streams whose pictures, decoded forward
// and again after a rewind, have the size they say.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/video/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::InputFile(data, size, "input.avi");
    video::OpenError error = video::OpenError::None;
    std::string reason;
    const std::unique_ptr<video::Clip> clip = video::Clip::Open(path, &error, &reason);
    if (clip == nullptr) {
        fuzz::Check(error == video::OpenError::BadFormat && !reason.empty(),
                    "a file that does not open gave no reason");
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (u32 stream = 0; stream < clip->VideoStreams().size(); ++stream) {
            const i32 duration = clip->VideoStreams()[stream].durationMs;
            fuzz::Check(duration >= 0 && duration <= video::Clip::kMaxDurationMs,
                        "a stream of a length that cannot be");
            // A few pictures along the stream, as playback asks for them.
            for (i32 at = 0; at <= duration && at < 2000; at += 97) {
                const i32 sample = clip->TimeToSample(stream, at);
                const video::Picture picture = clip->Frame(stream, sample);
                if (picture.rgb != nullptr) {
                    fuzz::Check(picture.width > 0 && picture.height > 0 &&
                                    picture.width <= video::Clip::kMaxSide &&
                                    picture.height <= video::Clip::kMaxSide,
                                "a picture of a size that cannot be");
                }
            }
        }
        clip->Rewind();
    }
    return 0;
}
