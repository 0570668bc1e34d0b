/*
 * Turns each SoundControl call into the matching SoundInstance call or flag change. All callers
 * share one function-local static object.
 */
#include "audio/sound_instance_control.h"

#include "audio/sound_instance.h"

SoundInstanceControl* SoundInstanceControl::Instance() {
    static SoundInstanceControl control;
    return &control;
}

void SoundInstanceControl::Play(SoundInstance* instance, f32 volume, bool loop) {
    instance->Play(volume, loop);
}

void SoundInstanceControl::PlayAt(SoundInstance* instance, f32 volume, const Vector& position) {
    instance->PlayAt(volume, position);
}

void SoundInstanceControl::Pause(SoundInstance* instance) {
    instance->Pause();
}

void SoundInstanceControl::Resume(SoundInstance* instance) {
    instance->Resume();
}

void SoundInstanceControl::Stop(SoundInstance* instance) {
    instance->Stop();
}

void SoundInstanceControl::SetGroup(SoundInstance* instance, u32 group) {
    instance->m_group = group;
}

// The process's update keeps a persistent instance after it stops and flags it finished instead of
// deleting it. Clearing both flags returns the instance to the update loop.
void SoundInstanceControl::MarkPersistent(SoundInstance* instance) {
    instance->m_persistent = true;
    instance->m_finished = false;
    instance->m_release = false;
}

// Uses the same flag test the process's update uses to skip an instance.
bool SoundInstanceControl::IsFinished(const SoundInstance* instance) const {
    return instance->FlagsSet();
}

// The process's update deletes the instance once its flag test holds and this flag is set.
void SoundInstanceControl::MarkRelease(SoundInstance* instance) {
    instance->m_release = true;
}

void SoundInstanceControl::SetVolume(SoundInstance* instance, f32 volume) {
    instance->SetVolume(volume);
}
