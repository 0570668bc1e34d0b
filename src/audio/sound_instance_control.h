/*
 * A final adapter with no state of its own. Its one shared object, reached through Instance(),
 * implements every SoundControl operation by calling the instance directly, so code that knows
 * only SoundControl can play, pause and release process-owned instances.
 */
#pragma once
// The sound control the lower subsystems are given: the sound process's own instances.
#include "game/sound_control.h"

class SoundInstanceControl final : public SoundControl {
  public:
    static SoundInstanceControl* Instance();

    void Play(SoundInstance* instance, f32 volume, bool loop) override;
    void PlayAt(SoundInstance* instance, f32 volume, const Vector& position) override;
    void Pause(SoundInstance* instance) override;
    void Resume(SoundInstance* instance) override;
    void Stop(SoundInstance* instance) override;
    void SetGroup(SoundInstance* instance, u32 group) override;
    void MarkPersistent(SoundInstance* instance) override;
    bool IsFinished(const SoundInstance* instance) const override;
    void MarkRelease(SoundInstance* instance) override;
    void SetVolume(SoundInstance* instance, f32 volume) override;
};
