/*
 * Plays one Sound on a channel index that it reserves from the sound's SoundProcess. The
 * constructor takes the index and asks the system whether a channel exists for it; every playing
 * call does nothing without one. Volumes are kept as a base value and multiplied by the instance's
 * group volume and the process's master volume before they reach the channel. UpdateVolume also
 * applies distance falloff from the listener when the instance has a position. The destructor
 * stops the channel, returns the index and deletes a position it owns.
 */
#include "audio/sound_instance.h"

#include <algorithm>

#include "audio/sound.h"
#include "audio/sound_process.h"
#include "platform/system/log.h"

// The index and the channel check read m_process and m_channel_index, so the class must declare
// those members before the ones that use them; initialisers run in declaration order.
SoundInstance::SoundInstance(Sound* sound, const Vector* position)
    : m_sound(sound), m_process(sound->m_process),
      m_channel_index(m_process->AllocateChannelIndex()),
      m_has_channel(m_process->GetSystem().HasChannel(m_channel_index)), m_position(position) {}

SoundInstance::~SoundInstance() {
    Stop();
    m_process->FreeChannelIndex(m_channel_index);
    if (m_owns_position) {
        delete m_position;
    }
}

f32 SoundInstance::ChannelVolume(f32 volume) const {
    // Example: base 0.8 with group volume 0.5 and master volume 1.0 gives 0.4 on the channel. A
    // muted group stores a negative volume, so the product is negative while the group is muted.
    return volume * m_process->GetGroupVolume(m_group) * m_process->GetMasterVolume();
}

// A playing instance is restarted from the beginning. The loop flag is stored on the shared Sound,
// so it applies to the next start of any instance of that sound.
void SoundInstance::Play(f32 volume, bool loop) {
    if (!m_has_channel) {
        return;
    }
    sound::System& system = m_process->GetSystem();
    if (IsPlaying()) {
        system.Stop(m_channel_index);
    }
    m_sound->SetLoop(loop);
    system.PlayPaused(m_channel_index, *m_sound->m_clip, loop);
    m_base_volume = volume;
    // Distance falloff waits for the next update.
    system.SetVolume(m_channel_index, ChannelVolume(sound::ClampVolume(volume)));
    // The channel starts paused and is unpaused only after its volume is set.
    system.SetPaused(m_channel_index, false);
    // Marks the sound so that GetSoundInstance hands out no further instance of it until the
    // process's next update.
    m_sound->m_started = true;
}

void SoundInstance::PlayAt(f32 volume, const Vector& position) {
    // A sound placed in the level: the runs that check what the player hears find it here.
    sys::Log() << "SoundProcess: plays " << m_sound->m_path << " once at volume " << volume
               << " at " << position.x << ", " << position.y << ", " << position.z;
    Play(volume, false);
    if (m_owns_position) {
        delete m_position;
    }
    // The position is copied onto the heap and owned by this instance. A previously owned copy is
    // freed first; a position passed to the constructor is replaced but not deleted.
    m_position = new Vector(position);
    m_owns_position = true;
}

void SoundInstance::Pause() {
    if (IsPlaying()) {
        m_process->GetSystem().SetPaused(m_channel_index, true);
    }
}

void SoundInstance::Resume() {
    if (IsPlaying()) {
        m_process->GetSystem().SetPaused(m_channel_index, false);
    }
}

void SoundInstance::Stop() {
    if (IsPlaying()) {
        m_process->GetSystem().Stop(m_channel_index);
    }
}

bool SoundInstance::IsPlaying() const {
    return m_has_channel && m_process->GetSystem().IsPlaying(m_channel_index);
}

void SoundInstance::SetVolume(f32 volume) {
    m_base_volume = volume;
    if (m_has_channel) {
        m_process->GetSystem().SetVolume(m_channel_index,
                                         ChannelVolume(sound::ClampVolume(volume)));
    }
}

void SoundInstance::UpdateVolume() {
    if (!m_has_channel) {
        return;
    }
    // Example: a base of 0.8 at a squared distance of four times kFullVolumeDistanceSquared gives
    // a falloff of 0.2. Any point closer than the full-volume distance gives a product above the
    // base, and the min keeps the base.
    f32 volume = sound::ClampVolume(m_base_volume);
    if (m_position != nullptr) {
        const Vector listener = m_process->ListenerPosition();
        const f32 dx = m_position->x - listener.x;
        const f32 dy = m_position->y - listener.y;
        const f32 dz = m_position->z - listener.z;
        const f32 distanceSquared = dx * dx + dy * dy + dz * dz;
        // At the listener's own place the falloff would divide by zero: full base volume.
        if (distanceSquared > 0.0f) {
            const f32 falloff =
                sound::ClampVolume(m_base_volume * kFullVolumeDistanceSquared / distanceSquared);
            volume = std::min(falloff, m_base_volume);
        }
    }
    m_process->GetSystem().SetVolume(m_channel_index, ChannelVolume(volume));
}
