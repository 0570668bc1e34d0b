/*
 * Keeps the sound cache, the instances it hands out and the channel-index table behind one
 * recursive mutex, so the loader thread and the main thread can both call in. LoadSound checks the
 * cache, then the set of broken paths, and only then reads and decodes from the package without
 * holding the lock. GetSoundInstance creates instances, which live in a multimap keyed by path
 * until Update or a release deletes them. Every update clears each sound's started flag, which
 * allows one new instance per sound per frame. Group volumes are a list of pairs, and muting a
 * group negates its stored value.
 */
#include "audio/sound_process.h"

#include <algorithm>
#include <utility>

#include "audio/sound_player.h"
#include "content/file_package.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "platform/system/file_report.h"

namespace {

// Used when a mute or unmute message carries no group. The call then changes nothing unless a
// group with this id was added through SetGroupVolume.
constexpr u32 kNoGroup = 0xFFFFFFFFu;

} // namespace

SoundProcess::SoundProcess() : SoundProcess(sound::MakeMixerBackend(sound::System::kChannels)) {}

// Effects start at half volume; music and film leader start at full volume.
SoundProcess::SoundProcess(std::unique_ptr<sound::Backend> backend)
    : m_system(std::move(backend)), m_groups{{SoundInstance::kEffectsGroup, 0.5f},
                                             {SoundInstance::kMusicGroup, 1.0f},
                                             {SoundInstance::kFilmLeaderGroup, 1.0f}} {}

// Instances are cleared first because each destructor stops its channel and frees its index here.
// Players are removed from the back, one at a time, until the list is empty. Sounds go last;
// m_system is declared first, so it is destroyed after all of them.
SoundProcess::~SoundProcess() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_instances.clear();
    // Players hold instances whose channels and indices belong to this process.
    while (!m_components.Empty()) {
        m_components.Remove(m_components.At(m_components.Size() - 1));
    }
    m_sounds.clear();
}

void SoundProcess::Update(float dt) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // While paused, neither components nor instances advance, and started flags stay set. A sound
    // started just before a pause therefore gets no new instance until updates resume.
    if (!m_update_enabled) {
        return;
    }
    ComponentListProcess::Update(dt);
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        SoundInstance& instance = *it->second;
        bool remove = false;
        // An instance whose flags are set is only waited on: it is deleted once it is released and
        // otherwise left alone.
        if (instance.FlagsSet()) {
            remove = instance.m_release;
        } else {
            instance.Update(dt);
            if (!instance.IsPlaying()) {
                // A stopped persistent instance is kept and flagged finished so its owner can
                // release it; any other stopped instance is deleted.
                if (instance.m_persistent) {
                    instance.m_finished = true;
                } else {
                    remove = true;
                }
            }
        }
        // erase returns the next element, so the loop stays valid while it removes entries.
        it = remove ? m_instances.erase(it) : std::next(it);
    }
    // Lifts the one-instance-per-frame limit that Play set.
    for (auto& entry : m_sounds) {
        entry.second->m_started = false;
    }
}

void SoundProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_SOUND_SET_MASTER_VOLUME:
        // When the message has no value, the default is the current volume, so nothing changes.
        SetMasterVolume(ValueFor<MSG_SOUND_SET_MASTER_VOLUME>(*msg, GetMasterVolume()));
        break;
    case MSG_SOUND_SET_GROUP_VOLUME:
        if (const auto* value = PayloadFor<MSG_SOUND_SET_GROUP_VOLUME>(*msg)) {
            SetGroupVolume(value->first, value->second);
        }
        break;
    case MSG_SOUND_MUTE_GROUP:
        MuteGroup(ValueFor<MSG_SOUND_MUTE_GROUP>(*msg, kNoGroup));
        break;
    case MSG_SOUND_UNMUTE_GROUP:
        UnmuteGroup(ValueFor<MSG_SOUND_UNMUTE_GROUP>(*msg, kNoGroup));
        break;
    case MSG_SOUND_LISTENER_POSITION:
        if (const auto* position = PayloadFor<MSG_SOUND_LISTENER_POSITION>(*msg)) {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_listener = *position;
        }
        break;
    case MSG_PAUSE_COMPONENT_UPDATE:
    case MSG_UNPAUSE_COMPONENT_UPDATE: {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Pause and unpause share one flag with no nesting count, so the last message received
        // wins.
        m_update_enabled = msg->type == MSG_UNPAUSE_COMPONENT_UPDATE;
        break;
    }
    case MSG_LOAD_SOUND:
        if (const std::string* path = PayloadFor<MSG_LOAD_SOUND>(*msg)) {
            LoadSound(*path, false);
        }
        break;
    case MSG_LOAD_SOUND_STREAM:
        if (const std::string* path = PayloadFor<MSG_LOAD_SOUND_STREAM>(*msg)) {
            LoadSound(*path, true);
        }
        break;
    case MSG_GET_SOUND_INSTANCE:
        // A message with no path defaults to an empty string, which ReplyInstance answers with
        // null.
        ReplyInstance(ValueFor<MSG_GET_SOUND_INSTANCE>(*msg, std::string()), false, fromId);
        break;
    case MSG_GET_SOUND_STREAM_INSTANCE:
        ReplyInstance(ValueFor<MSG_GET_SOUND_STREAM_INSTANCE>(*msg, std::string()), true, fromId);
        break;
    case MSG_RELEASE_SOUND_INSTANCE:
        ReleaseSoundInstance(ValueFor<MSG_RELEASE_SOUND_INSTANCE>(*msg, nullptr));
        break;
    default:
        break;
    }
}

void SoundProcess::ReplyInstance(const std::string& path, bool stream, u32 fromId) {
    // Without a device nothing answers: the asker keeps what it had.
    if (!m_system.IsOpen()) {
        return;
    }
    SoundInstance* instance = nullptr;
    if (!path.empty()) {
        // The instance can still be null if the sound failed to load or GetSoundInstance refused
        // it.
        instance = GetSoundInstance(LoadSound(path, stream));
    }
    // No lock is held here: the asker may use the instance before the send returns.
    MessageOf<MSG_SOUND_INSTANCE> reply(instance);
    SendMessage(&reply, fromId);
}

Component* SoundProcess::CreateComponent(StreamMap* parameters) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // With no audio device, no SoundPlayer is created and the caller receives null.
    if (!m_system.IsOpen()) {
        return nullptr;
    }
    return CreateFromStream<SoundPlayer>(parameters, ComponentType::SoundPlayer);
}

void SoundProcess::RemoveComponent(Component* component) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ComponentListProcess::RemoveComponent(component);
}

// Example: "././a.wav" becomes "a.wav", while "sub/./a.wav" stays unchanged. start never passes
// the string's end, because it advances only after two characters have matched.
std::string SoundProcess::CacheKey(const std::string& path) {
    std::size_t start = 0;
    while (path.compare(start, 2, "./") == 0) {
        start += 2;
    }
    return path.substr(start);
}

Sound* SoundProcess::FindSound(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_sounds.find(CacheKey(path));
    return found == m_sounds.end() ? nullptr : found->second.get();
}

Sound* SoundProcess::LoadSound(const std::string& path, bool stream) {
    if (!m_system.IsOpen()) {
        return nullptr;
    }
    const std::string key = CacheKey(path);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // FindSound locks the same mutex again, which works because the mutex is recursive. It
        // applies CacheKey to key again, and that has no further effect.
        if (Sound* cached = FindSound(key)) {
            cached->m_unused = false;
            return cached;
        }
    }
    {
        // A sound that could not be had is silent from then on: not read or decoded again.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_broken.count(key) != 0) {
            return nullptr;
        }
    }
    // Reading and decoding run unlocked so the main thread keeps playing meanwhile.
    FilePackage* const package = FilePackage::Get(m_package_path);
    u32 size = 0;
    std::unique_ptr<u8[]> bytes =
        package != nullptr ? package->GetFile(FilePackage::SplitPath(key), size) : nullptr;
    std::string error;
    std::unique_ptr<sound::Clip> clip =
        bytes != nullptr
            ? m_system.Load(std::vector<u8>(bytes.get(), bytes.get() + size), stream, &error)
            : nullptr;
    if (clip == nullptr) {
        // A file missing from the package has been reported by the package.
        if (bytes != nullptr) {
            sys::ReportBrokenFile(key, error);
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Missing and undecodable files both land here, so later requests for the path return null
        // without touching the package.
        m_broken.insert(key);
        return nullptr;
    }

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Another thread may have loaded the same path meanwhile; the first one stays.
    if (Sound* cached = FindSound(key)) {
        cached->m_unused = false;
        return cached;
    }
    // The cache key is also stored as the sound's m_path, which GetSoundInstance and
    // ReleaseUnusedSounds rely on.
    auto sound = std::make_unique<Sound>(key, this, stream, std::move(clip));
    Sound* const result = sound.get();
    m_sounds.emplace(key, std::move(sound));
    return result;
}

SoundInstance* SoundProcess::GetSoundInstance(Sound* sound) {
    if (!m_system.IsOpen() || sound == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The pointer must still be the one cached under its path; a sound that ReleaseUnusedSounds
    // has already deleted fails this check. Example: with 11 instances of the path,
    // kMaxInstancesPerPath refuses a twelfth.
    const auto held = m_sounds.find(sound->m_path);
    if (held == m_sounds.end() || held->second.get() != sound || sound->m_started ||
        m_instances.count(sound->m_path) >= kMaxInstancesPerPath) {
        return nullptr;
    }
    // A null position makes the instance non-positional, so UpdateVolume applies no falloff.
    auto instance = std::make_unique<SoundInstance>(sound, nullptr);
    if (!instance->HasChannel()) {
        // The unique_ptr deletes the instance, and its destructor returns the channel index.
        return nullptr;
    }
    SoundInstance* const result = instance.get();
    m_instances.emplace(sound->m_path, std::move(instance));
    return result;
}

void SoundProcess::ReleaseSoundInstance(SoundInstance* instance) {
    if (instance == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A linear search by pointer, because the multimap is keyed by path rather than by instance.
    const auto found =
        std::find_if(m_instances.begin(), m_instances.end(),
                     [instance](const auto& e) { return e.second.get() == instance; });
    if (found != m_instances.end()) {
        m_instances.erase(found);
    }
}

// Reuses the lowest free slot or appends a new one. Example: [true, false, true] gives 1, and
// [true, true] grows the table and gives 2. FreeChannelIndex only clears slots, so the table never
// shrinks.
u32 SoundProcess::AllocateChannelIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto clear = std::find(m_channel_indices.begin(), m_channel_indices.end(), false);
    const auto index = static_cast<u32>(clear - m_channel_indices.begin());
    if (clear == m_channel_indices.end()) {
        m_channel_indices.push_back(true);
    } else {
        *clear = true;
    }
    return index;
}

void SoundProcess::FreeChannelIndex(u32 index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Indices outside the table are ignored.
    if (index < m_channel_indices.size()) {
        m_channel_indices[index] = false;
    }
}

void SoundProcess::SetMasterVolume(f32 volume) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_master_volume = volume;
}

f32 SoundProcess::GetMasterVolume() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_master_volume;
}

f32 SoundProcess::GetGroupVolume(u32 group) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& [id, volume] : m_groups) {
        if (id == group) {
            return volume;
        }
    }
    // An unknown group has volume 0, so its instances are silent.
    return 0.0f;
}

void SoundProcess::SetGroupVolume(u32 group, f32 volume) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& entry : m_groups) {
        if (entry.first == group) {
            entry.second = volume;
            return;
        }
    }
    // A group not yet in the list is added with the given volume.
    m_groups.emplace_back(group, volume);
}

// Example: muting 0.5 gives -0.5, muting again leaves -0.5, and unmuting gives 0.5 back. A volume
// of 0 and an unknown group are left unchanged.
void SoundProcess::NegateGroup(u32 group, bool whenPositive) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& entry : m_groups) {
        if (entry.first == group) {
            if (whenPositive ? entry.second > 0.0f : entry.second < 0.0f) {
                entry.second = -entry.second;
            }
            return;
        }
    }
}

void SoundProcess::MuteGroup(u32 group) {
    NegateGroup(group, true);
}

void SoundProcess::UnmuteGroup(u32 group) {
    NegateGroup(group, false);
}

Vector SoundProcess::ListenerPosition() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_listener;
}

void SoundProcess::MarkSoundsUnused() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto& entry : m_sounds) {
        entry.second->m_unused = true;
    }
}

void SoundProcess::ReleaseUnusedSounds(bool all) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto released = [all](const Sound* sound) { return all || sound->m_unused; };
    // Instances are erased before their sounds because each one points to its Sound.
    std::erase_if(m_instances,
                  [&released](const auto& entry) { return released(entry.second->m_sound); });
    std::erase_if(m_sounds,
                  [&released](const auto& entry) { return released(entry.second.get()); });
}

bool SoundProcess::IsUpdateEnabled() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_update_enabled;
}

std::size_t SoundProcess::SoundCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_sounds.size();
}

std::size_t SoundProcess::InstanceCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_instances.size();
}

std::size_t SoundProcess::InstanceCount(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The path is normalised the same way as the cache keys, so "./a.wav" counts the instances of
    // "a.wav".
    return m_instances.count(CacheKey(path));
}
