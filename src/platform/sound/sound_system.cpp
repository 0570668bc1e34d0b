#include "platform/sound/sound_system.h"

#include "platform/sound/sound_file.h"
#include "platform/system/log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace sound {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;

// SDL picks its sample converters on the first conversion of the process without a guard,
// so two first decodes at once can find none ("No conversion from source format to float
// available"); the decoders keep shared state besides. Decodes take turns.
std::mutex g_decodeLock;

// Makes SDL pick its converters now, on the opening thread, before any loader thread or
// the mixer's thread converts anything.
void SetUpConversion() {
    SDL_AudioCVT cvt;
    const std::lock_guard<std::mutex> lock(g_decodeLock);
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, kOutputChannels, kFrequency);
}

// A sound of the mixer backend: samples decoded whole, or the file of a tune streamed.
struct MixerSound {
    Mix_Chunk* chunk = nullptr;
    std::vector<u8> file;
};

bool LooksLikeMp3(const std::vector<u8>& bytes) {
    if (bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        return true;
    }
    return bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

// One channel's play of a streamed tune: an MP3 decoder fed from the tune's bytes a piece at
// a time, and a converter to the device's format. The mixer pulls from it on its own thread,
// through an effect on the channel, whose own samples are silence.
class StreamPlayback {
  public:
    static constexpr std::size_t kFeed = 4096;

    StreamPlayback(const MixerSound& sound, bool loop, const SDL_AudioSpec& device)
        : m_sound(sound), m_loop(loop), m_device(device) {
        m_decoder = mpg123_new(nullptr, nullptr);
        if (m_decoder == nullptr) {
            m_finished = true;
            return;
        }
        mpg123_param(m_decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Signed 16-bit at the file's own rate and channels; SDL converts the rest.
        mpg123_format_none(m_decoder);
        mpg123_format2(m_decoder, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        Restart();
    }
    ~StreamPlayback() {
        if (m_convert != nullptr) {
            SDL_FreeAudioStream(m_convert);
        }
        if (m_decoder != nullptr) {
            mpg123_delete(m_decoder);
        }
    }
    StreamPlayback(const StreamPlayback&) = delete;
    StreamPlayback& operator=(const StreamPlayback&) = delete;

    const MixerSound& Sound() const { return m_sound; }
    // The tune has played to its end (never for a looping one).
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

    // Fills len bytes of the device's format; silence once the tune has ended.
    void Fill(u8* out, int len) {
        int filled = 0;
        while (filled < len) {
            const int got = m_convert != nullptr
                                ? SDL_AudioStreamGet(m_convert, out + filled, len - filled)
                                : 0;
            if (got > 0) {
                filled += got;
                continue;
            }
            if (m_ended || !DecodeMore()) {
                m_ended = true;
                break;
            }
        }
        if (filled < len) {
            std::memset(out + filled, 0, static_cast<std::size_t>(len - filled));
            if (m_ended) {
                m_finished.store(true, std::memory_order_release);
            }
        }
    }

  private:
    void Restart() {
        m_fed = 0;
        if (mpg123_open_feed(m_decoder) != MPG123_OK) {
            m_ended = true;
        }
    }

    // Puts the next decoded piece into the converter; false when nothing more comes.
    bool DecodeMore() {
        u8 pcm[kFeed * 4];
        for (int tries = 0; tries < 64; ++tries) {
            std::size_t done = 0;
            const int result = mpg123_read(m_decoder, pcm, sizeof pcm, &done);
            if (result == MPG123_NEW_FORMAT) {
                NewFormat();
            }
            if (done > 0 && m_convert != nullptr) {
                m_decoded_since_restart = true;
                return SDL_AudioStreamPut(m_convert, pcm, static_cast<int>(done)) == 0;
            }
            if (result == MPG123_NEED_MORE && m_fed < m_sound.file.size()) {
                const std::size_t n = std::min(kFeed, m_sound.file.size() - m_fed);
                mpg123_feed(m_decoder, m_sound.file.data() + m_fed, n);
                m_fed += n;
                continue;
            }
            if (result == MPG123_NEW_FORMAT || result == MPG123_OK) {
                continue;
            }
            // The end of the file (or a fault in it): a looping tune starts over, unless
            // it gave nothing since the last start.
            if (m_loop && m_decoded_since_restart) {
                m_decoded_since_restart = false;
                Restart();
                continue;
            }
            m_ended = true;
            if (m_convert != nullptr) {
                SDL_AudioStreamFlush(m_convert);
            }
            return m_convert != nullptr && SDL_AudioStreamAvailable(m_convert) > 0;
        }
        return false;
    }

    void NewFormat() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(m_decoder, &rate, &channels, &encoding) != MPG123_OK) {
            return;
        }
        if (m_convert != nullptr && rate == m_rate && channels == m_channels) {
            return;
        }
        if (m_convert != nullptr) {
            SDL_FreeAudioStream(m_convert);
        }
        m_rate = rate;
        m_channels = channels;
        m_convert =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                               m_device.format, m_device.channels, m_device.freq);
    }

    const MixerSound& m_sound;
    const bool m_loop;
    const SDL_AudioSpec m_device;
    mpg123_handle* m_decoder = nullptr;
    SDL_AudioStream* m_convert = nullptr;
    long m_rate = 0;
    int m_channels = 0;
    std::size_t m_fed = 0;
    bool m_ended = false;
    // A looping file that gives nothing at all must not be started over for ever.
    bool m_decoded_since_restart = false;
    std::atomic<bool> m_finished{false};
};

void StreamEffect(int, void* stream, int len, void* playback) {
    static_cast<StreamPlayback*>(playback)->Fill(static_cast<u8*>(stream), len);
}

// The playback is the backend's; it deletes it once the channel is halted, which removes
// the effect first.
void StreamEffectDone(int, void*) {}

class MixerBackend : public Backend {
  public:
    explicit MixerBackend(u32 channels) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            sys::Log() << "Sound: no audio: " << SDL_GetError();
            return;
        }
        // Decoders that cannot load leave their formats unplayable; WAV needs none.
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize) != 0) {
            sys::Log() << "Sound: cannot open the audio device: " << Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        m_channels = static_cast<u32>(Mix_AllocateChannels(static_cast<int>(channels)));
        sys::Log() << "Software channels: " << m_channels;
        SetUpConversion();
        mpg123_init();
        int frequency = kFrequency;
        Uint16 format = MIX_DEFAULT_FORMAT;
        int outputs = kOutputChannels;
        Mix_QuerySpec(&frequency, &format, &outputs);
        m_device.freq = frequency;
        m_device.format = format;
        m_device.channels = static_cast<Uint8>(outputs);
        // A streamed tune's channel plays this silence for ever; its effect puts the tune
        // in its place.
        m_silence.assign(kSilenceBytes, 0);
        m_silent_chunk = Mix_QuickLoad_RAW(m_silence.data(), static_cast<Uint32>(m_silence.size()));
        m_playbacks.resize(m_channels);
        // The mixer stamps a pause with SDL's millisecond count and reads a stamp of 0 as
        // not paused: a pause in the first millisecond after SDL started would be lost.
        while (SDL_GetTicks() == 0) {
            SDL_Delay(1);
        }
        m_open = true;
    }
    ~MixerBackend() override {
        if (!m_open) {
            return;
        }
        Mix_HaltChannel(-1);
        m_playbacks.clear();
        Mix_FreeChunk(m_silent_chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    bool IsOpen() const override { return m_open; }
    u32 ChannelCount() const override { return m_channels; }
    void* Decode(std::vector<u8> bytes, bool stream, std::string* error) override {
        // The decoder would play what it can of a cut file, or noise from junk.
        if (std::string problem = CheckSoundFile(bytes); !problem.empty()) {
            if (error != nullptr) {
                *error = std::move(problem);
            }
            return nullptr;
        }
        if (stream && LooksLikeMp3(bytes) && Mp3Opens(bytes)) {
            auto sound = std::make_unique<MixerSound>();
            sound->file = std::move(bytes);
            return sound.release();
        }
        const std::lock_guard<std::mutex> decoding(g_decodeLock);
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunk == nullptr) {
            if (error != nullptr) {
                *error = std::string("it does not decode: ") + Mix_GetError();
            }
            return nullptr;
        }
        auto sound = std::make_unique<MixerSound>();
        sound->chunk = chunk;
        return sound.release();
    }
    // Freeing halts whatever plays the sound, so no channel reads freed samples.
    void Free(void* samples) override {
        auto* sound = static_cast<MixerSound*>(samples);
        for (u32 channel = 0; channel < m_playbacks.size(); ++channel) {
            if (m_playbacks[channel] != nullptr && &m_playbacks[channel]->Sound() == sound) {
                Halt(channel);
            }
        }
        if (sound->chunk != nullptr) {
            Mix_FreeChunk(sound->chunk);
        }
        delete sound;
    }
    std::size_t HeldBytes(const void* samples) const override {
        const auto* sound = static_cast<const MixerSound*>(samples);
        return sound->chunk != nullptr ? sound->chunk->alen : sound->file.size();
    }
    bool Start(u32 channel, void* samples, bool loop, i32 mixerVolume) override {
        auto* sound = static_cast<MixerSound*>(samples);
        // The volume goes first so the start is never heard louder than asked.
        Mix_Volume(static_cast<int>(channel), mixerVolume);
        if (sound->chunk != nullptr) {
            const bool started =
                Mix_PlayChannel(static_cast<int>(channel), sound->chunk, loop ? -1 : 0) >= 0;
            // Starting halted what played there, and its effect went with it.
            m_playbacks[channel].reset();
            return started;
        }
        if (Mix_PlayChannel(static_cast<int>(channel), m_silent_chunk, -1) < 0) {
            m_playbacks[channel].reset();
            return false;
        }
        auto playback = std::make_unique<StreamPlayback>(*sound, loop, m_device);
        Mix_RegisterEffect(static_cast<int>(channel), &StreamEffect, &StreamEffectDone,
                           playback.get());
        m_playbacks[channel] = std::move(playback);
        return true;
    }
    void SetMixerVolume(u32 channel, i32 mixerVolume) override {
        Mix_Volume(static_cast<int>(channel), mixerVolume);
    }
    void Pause(u32 channel) override { Mix_Pause(static_cast<int>(channel)); }
    void Resume(u32 channel) override { Mix_Resume(static_cast<int>(channel)); }
    void Halt(u32 channel) override {
        Mix_HaltChannel(static_cast<int>(channel));
        // The halt removed the effect: the mixer no longer reads the playback.
        if (channel < m_playbacks.size()) {
            m_playbacks[channel].reset();
        }
    }
    bool Playing(u32 channel) const override {
        if (Mix_Playing(static_cast<int>(channel)) == 0) {
            return false;
        }
        const StreamPlayback* playback =
            channel < m_playbacks.size() ? m_playbacks[channel].get() : nullptr;
        return playback == nullptr || !playback->Finished();
    }

  private:
    static constexpr std::size_t kSilenceBytes = 16384;

    // Whether the decoder finds an audio format in the first part of the file.
    static bool Mp3Opens(const std::vector<u8>& bytes) {
        mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
        if (decoder == nullptr) {
            return false;
        }
        mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        bool opens = false;
        if (mpg123_open_feed(decoder) == MPG123_OK) {
            const std::size_t n = std::min<std::size_t>(bytes.size(), 64 * 1024);
            mpg123_feed(decoder, bytes.data(), n);
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            opens = mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK &&
                    rate > 0 && channels > 0;
        }
        mpg123_delete(decoder);
        return opens;
    }

    bool m_open = false;
    u32 m_channels = 0;
    SDL_AudioSpec m_device{};
    std::vector<u8> m_silence;
    Mix_Chunk* m_silent_chunk = nullptr;
    std::vector<std::unique_ptr<StreamPlayback>> m_playbacks;
};

i32 ToMixerVolume(f32 volume) {
    return static_cast<i32>(std::lround(ClampVolume(volume) * System::kMaxMixerVolume));
}

} // namespace

std::unique_ptr<Backend> MakeMixerBackend(u32 channels) {
    return std::make_unique<MixerBackend>(channels);
}

f32 ClampVolume(f32 volume) {
    if (!(volume > 0.0f)) {
        return 0.0f;
    }
    return std::min(volume, 1.0f);
}

Clip::~Clip() {
    m_system->Release(*this);
}

std::size_t Clip::HeldBytes() const {
    return m_system->m_backend->HeldBytes(m_samples);
}

System::System() : System(MakeMixerBackend(kChannels)) {}

System::System(std::unique_ptr<Backend> backend) : m_backend(std::move(backend)) {
    if (m_backend->IsOpen()) {
        m_channels.resize(m_backend->ChannelCount());
    }
}

System::~System() = default;

bool System::IsOpen() const {
    return m_backend->IsOpen();
}

u32 System::ChannelCount() const {
    return static_cast<u32>(m_channels.size());
}

bool System::HasChannel(u32 channel) const {
    return channel < m_channels.size();
}

std::unique_ptr<Clip> System::Load(std::vector<u8> bytes, bool stream, std::string* error) {
    if (!IsOpen() || bytes.empty()) {
        if (error != nullptr) {
            *error = bytes.empty() ? "it is empty" : "no sound device";
        }
        return nullptr;
    }
    void* samples = m_backend->Decode(std::move(bytes), stream, error);
    if (samples == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Clip>(new Clip(this, samples, stream));
}

void System::Release(Clip& clip) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Channel& channel : m_channels) {
        if (channel.pending == &clip) {
            channel.pending = nullptr;
        }
    }
    m_backend->Free(clip.m_samples);
}

void System::PlayPaused(u32 channel, Clip& clip, bool loop) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!HasChannel(channel)) {
        return;
    }
    m_backend->Halt(channel);
    m_channels[channel].pending = &clip;
    m_channels[channel].loop = loop;
}

void System::SetPaused(u32 channel, bool paused) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!HasChannel(channel)) {
        return;
    }
    Channel& c = m_channels[channel];
    if (c.pending != nullptr) {
        if (!paused) {
            m_backend->Start(channel, c.pending->m_samples, c.loop, c.volume);
            c.pending = nullptr;
        }
        return;
    }
    paused ? m_backend->Pause(channel) : m_backend->Resume(channel);
}

void System::SetVolume(u32 channel, f32 volume) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!HasChannel(channel)) {
        return;
    }
    m_channels[channel].volume = ToMixerVolume(volume);
    m_backend->SetMixerVolume(channel, m_channels[channel].volume);
}

bool System::IsPlaying(u32 channel) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!HasChannel(channel)) {
        return false;
    }
    return m_channels[channel].pending != nullptr || m_backend->Playing(channel);
}

void System::Stop(u32 channel) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!HasChannel(channel)) {
        return;
    }
    m_channels[channel].pending = nullptr;
    m_backend->Halt(channel);
}

i32 System::MixerVolume(u32 channel) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return HasChannel(channel) ? m_channels[channel].volume : -1;
}

} // namespace sound
