// The sound loader: our check of WAV and MP3 files and the mixer's decoding behind it, on
// the dummy audio device. Any bytes either are refused with a reason or decode to a clip.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound/sound_file.h"
#include "platform/sound/sound_system.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One device for the whole run, as the game has.
    static sound::System* const system = new sound::System();
    fuzz::Check(system->IsOpen(), "the dummy audio device did not open");
    std::vector<u8> bytes(data, data + size);
    const std::string problem = sound::CheckSoundFile(bytes);
    std::string error;
    const std::unique_ptr<sound::Clip> clip = system->Load(std::move(bytes), false, &error);
    if (!problem.empty()) {
        fuzz::Check(clip == nullptr && error == problem, "a file found broken was decoded");
    }
    if (clip == nullptr) {
        fuzz::Check(!error.empty(), "a sound that does not load gave no reason");
        return 0;
    }
    // Started and stopped on a channel, as the game plays a sound.
    system->PlayPaused(0, *clip, false);
    system->SetVolume(0, 0.5f);
    system->SetPaused(0, false);
    system->Stop(0);
    return 0;
}
