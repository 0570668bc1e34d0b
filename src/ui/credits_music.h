#pragma once
// The music of the credits screen: asked of the sound when the screen starts, looped at 0.8
// and faded to silence between 30 and 32 seconds on the screen.
#include "core/asset_paths.h"
#include "core/types.h"

class SoundInstance;
class UIMessenger;

class CreditsMusic {
  public:
    static constexpr const char* kPath = asset_path::kCreditsMusic;

    // The volume after the given time on the credits screen.
    static f32 Volume(f32 seconds);

    // Asks the sound for the music and plays it when it comes.
    void Start(const UIMessenger& messenger);
    // The sound's answer to the request.
    void NoteReply(SoundInstance* instance) { m_reply = instance; }
    // Time passes on the screen; past the fade's start the volume follows it.
    void Advance(f32 dt);

  private:
    f32 m_time = 0.0f;
    SoundInstance* m_music = nullptr;
    SoundInstance* m_reply = nullptr;
};
