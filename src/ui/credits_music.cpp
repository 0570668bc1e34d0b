/*
 * Plays the credits music. Start asks the sound process for a stream instance, and playback begins
 * only if NoteReply receives it during that send. Advance then adds up time on the screen and,
 * past 30 s, sets the volume from Volume.
 */
#include "ui/credits_music.h"

#include <algorithm>
#include <string>

#include "audio/sound_instance.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "ui/ui_messenger.h"

namespace {

constexpr f32 kVolume = 0.8f;
constexpr f32 kFadeStart = 30.0f;

} // namespace

f32 CreditsMusic::Volume(f32 seconds) {
    if (seconds <= kFadeStart) {
        return kVolume;
    }
    // The fade takes 2 s: at 31 s f is 0.5 and the volume 0.4, and from 32 s on it is 0.
    const f32 f = std::clamp(1.0f - (seconds - kFadeStart) * 0.5f, 0.0f, 1.0f);
    return f * kVolume;
}

void CreditsMusic::Start(const UIMessenger& messenger) {
    m_music = nullptr;
    m_reply = nullptr;
    // The sound answers with MSG_SOUND_INSTANCE before the send returns.
    messenger.Send<MSG_GET_SOUND_STREAM_INSTANCE>(std::string(kPath), HANDLER_SOUND_PROCESS);
    // If no reply arrived, m_music stays null and Advance changes nothing.
    if (m_reply != nullptr) {
        m_music = m_reply;
        m_music->Play(kVolume, true);
    }
}

void CreditsMusic::Advance(f32 dt) {
    m_time += dt;
    if (m_time > kFadeStart && m_music != nullptr) {
        m_music->SetVolume(Volume(m_time));
    }
}
