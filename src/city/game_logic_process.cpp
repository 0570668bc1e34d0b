/*
 * Runs the level's rules for GameLogic components. It creates and owns those components and counts
 * objects per category as the level places them, as agents spawn and die and as they are given
 * back. It turns kills and destroyed buildings into experience, weighted by a heat value. Update
 * initialises on its first call. After that it drives either the story (the objective script plus
 * timed waves from the wave table) or endless mode (targets that grow toward caps). Both modes ask
 * the AI view for agents whenever a category's count is below its wave target. Music streams are
 * requested by message and played through the sound control. HandleMessage takes every outside
 * event, including the sound reply that AskForSound reads back.
 */
#include "city/game_logic_process.h"

#include <algorithm>
#include <array>
#include <utility>

#include "PhysX/physx_component.h"
#include "city/game_logic_component.h"
#include "city/game_logic_tables.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/component_header.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/radial_force.h"
#include "game/remove_count.h"
#include "game/sound_control.h"
#include "game/spawn_struct.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"

namespace {

// Seconds from the start of the game intro until MSG_PLAY_INTRO_MUSIC switches to the looping
// robot music.
constexpr f32 kIntroMusicDelay = 17.0f;
// Height PlaceBoss gives the boss UFO; x and z come from the last needle PowerDown demolished.
constexpr f32 kBossHeight = 130.4f;

// The payload of MSG_REMOVE_COUNT: a type name and a number, in either form senders use.
bool ReadNameAndCount(BaseMessage* msg, std::string* name, i32* count) {
    // Read first as a RemoveCount record, then as a name and unsigned pair whose count is cast to
    // i32; when neither form is present, HandleMessage drops the message.
    if (const RemoveCount* record = PayloadFor<MSG_REMOVE_COUNT, RemoveCount>(*msg)) {
        *name = record->m_type_name;
        *count = record->m_count;
        return true;
    }
    if (const auto* pair = PayloadFor<MSG_REMOVE_COUNT, std::pair<std::string, u32>>(*msg)) {
        *name = pair->first;
        *count = static_cast<i32>(pair->second);
        return true;
    }
    return false;
}

} // namespace

// Story and tutorial start on the empty wave, with targets of 30 citizens and 14 cars and wave
// mode 4. Endless also counts a wave and sets its own phase timing and enemy targets; Initialize
// later overwrites the target of each spawned category from the endless table.
GameLogicProcess::GameLogicProcess(bool endless, bool tutorial)
    : m_endless(endless), m_tutorial(tutorial) {
    // The empty wave: only citizens and cars until the script chooses one.
    SetPhase(game_logic_tables::kEmptyWave);
    // Reset after SetPhase has counted the empty wave, so the first wave the script sets becomes
    // wave 1.
    m_waveNumber = 0;
    m_waveTarget[kCitizen] = 30;
    m_waveTarget[kCar] = 14;
    m_waveMode = 4;
    if (m_endless) {
        m_waveNumber += 1;
        m_phaseTime = 0.0f;
        m_phaseDuration = 30.0f;
        m_phaseEnd = 35.0f;
        m_phase = 1;
        m_waveTarget[kTank] = 12;
        m_waveTarget[kHelicopter] = 4;
        m_waveTarget[kTruck] = 4;
        m_waveTarget[kJeep] = 3;
        m_waveTarget[kTransport] = 0;
        m_waveTarget[kMissile] = 0;
    }
}

GameLogicProcess::~GameLogicProcess() {
    // Objects hand their components back before the processes go; anything left here was
    // never handed back and goes with the process.
    for (GameLogicComponent* component : m_components) {
        delete component;
    }
}

// Builds an ObjectKind for each category name once, on the first call, and returns the cached one.
// The category must lie in 0..kCategoryCount-1, since kinds is indexed directly.
const ObjectKind& GameLogicProcess::CategoryKind(i32 category) {
    static const std::array<ObjectKind, kCategoryCount> kinds = [] {
        std::array<ObjectKind, kCategoryCount> made;
        for (i32 c = 0; c < kCategoryCount; ++c) {
            made[c] = ObjectKind(game_logic_tables::kCategoryNames[c]);
        }
        return made;
    }();
    return kinds[category];
}

// The type name requested when a category is spawned; a category out of range gives an empty
// string.
std::string GameLogicProcess::ClassifyObject(i32 category) {
    if (category < 0 || category >= kCategoryCount) {
        return std::string();
    }
    return game_logic_tables::kCategoryNames[category];
}

// Preloads the music: the intro and robot tracks for the story, and only the endless track for
// endless or tutorial. It tells the AI view whether endless mode is on. In endless mode it copies
// each spawned category's start target, cap, growth interval and step from the endless table.
void GameLogicProcess::Initialize() {
    const auto load = [this](const char* path) {
        MessageOf<MSG_LOAD_SOUND_STREAM> msg(path);
        SendMessage(&msg, HANDLER_SOUND_PROCESS);
    };
    if (!m_endless && !m_tutorial) {
        load(asset_path::kGameIntroMusic);
        load(asset_path::kRobotMusic);
    } else {
        load(asset_path::kEndlessMusic);
    }
    MessageOf<MSG_ENDLESS_MODE_ON> endless(m_endless);
    SendMessage(&endless, HANDLER_AI_VIEW_PROCESS);

    if (m_endless) {
        for (i32 c = 0; c < kSpawnedCategories; ++c) {
            const game_logic_tables::EndlessRow& row = game_logic_tables::kEndlessRows[c];
            m_waveTarget[c] = row.startTarget;
            m_target_cap[c] = row.cap;
            m_growth_interval[c] = row.interval;
            m_growth_step[c] = row.step;
        }
    }
}

// Initialize runs on the first frame, after level loading, so m_initialized tells LevelSpawn
// whether an object was built during loading.
void GameLogicProcess::Update(float dt) {
    if (!m_initialized) {
        Initialize();
        m_initialized = true;
    }
    m_phaseTime += dt;

    if (!m_endless) {
        if (!m_tutorial) {
            UpdateObjectives(dt);
        }
        // Story spawning runs only while the phase is inside its duration. Between duration and
        // end (duration plus gap) nothing spawns and the spawn timers stand still. At the end,
        // NextPhase picks the following wave. For example, duration 30 and gap 5 spawn during 0–30
        // s and pause during 30–35 s.
        if (m_phaseDuration > m_phaseTime) {
            SpawnNormal();
            AdvanceSpawnTimers(dt);
        } else if (m_phaseTime >= m_phaseEnd) {
            NextPhase();
        }
    } else {
        AdvanceSpawnTimers(dt);
        SpawnEndless(dt);
        // Heat decays at 0.5 times heat per second while heat is at most 1, and at 0.5 per second
        // above that, floored at 0. For example, heat 0.4 with dt 0.1 loses 0.05 × 0.4 = 0.02.
        const double factor = std::clamp(m_heat, 0.0, 1.0);
        m_heat -= static_cast<double>(dt * 0.5f) * factor;
        if (!(m_heat > 0.0)) {
            m_heat = 0.0;
        }
        // Update sends experience only in endless mode.
        SendXP();
    }

    // The intro stream is released as soon as it finishes, in either mode.
    if (m_introMusic != nullptr && m_sound_control != nullptr &&
        m_sound_control->IsFinished(m_introMusic)) {
        m_sound_control->MarkRelease(m_introMusic);
        m_introMusic = nullptr;
    }
}

void GameLogicProcess::SendXP() {
    if (m_pendingXP > 0.0) {
        // A burst of rewards in one frame is capped; the excess is dropped, not carried.
        MessageOf<MSG_PLAYER_XP> xp(std::min(m_pendingXP, kMaxXPPerFrame));
        SendMessage(&xp, HANDLER_PLAYER_PROCESS);
    }
    m_pendingXP = 0.0;
}

// Accepts only parameters whose header reads and names the GameLogic type; anything else gives
// nullptr. The process owns the new component until RemoveComponent or its own destruction.
Component* GameLogicProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    if (!header.Read(parameters) || header.Type() != ComponentType(ComponentType::GameLogic)) {
        return nullptr;
    }
    auto* component = new GameLogicComponent(header.m_object_type);
    component->process = this;
    m_components.push_back(component);
    return component;
}

// Ignores components this process did not create. A coil that is not also small gets a burst of
// effects when removed, except during teardown or when it has no owner. The component is then
// deleted.
void GameLogicProcess::RemoveComponent(Component* component) {
    const auto found = std::find(m_components.begin(), m_components.end(), component);
    if (found == m_components.end()) {
        return;
    }
    GameLogicComponent* const logic = *found;
    m_components.erase(found);
    const ObjectKind& kind = logic->Kind();
    const bool coil = kind.In(TypeFamily::kCoil) && !kind.In(TypeFamily::kSmall);
    if (coil && !m_tearing_down && logic->owner != nullptr) {
        PlayCoilBurst(*logic->owner);
    }
    delete logic;
}

// Stops and releases both music streams. The flag it sets keeps RemoveComponent from playing coil
// bursts while the level is dismantled.
void GameLogicProcess::BeginTeardown() {
    m_tearing_down = true;
    if (m_sound_control != nullptr) {
        for (SoundInstance* const instance : {m_music, m_introMusic}) {
            if (instance != nullptr) {
                m_sound_control->Stop(instance);
                m_sound_control->MarkRelease(instance);
            }
        }
    }
    m_music = nullptr;
    m_introMusic = nullptr;
}

// Sends 16 particle systems: each of the four effects at 0, 0.5, 1 and 1.5 s, each at a random
// offset per axis. Rand()%100 gives 0..99, and × 0.4 − 20 turns that into −20..19.6. One explosion
// sound follows, played only when an instance comes back.
void GameLogicProcess::PlayCoilBurst(const GameObject& coil) {
    static constexpr const char* kEffects[] = {"explosion", "ElectricSparks", "LaserExplosion",
                                               "missileexplosion"};
    static constexpr f32 kDelays[] = {0.0f, 0.5f, 1.0f, 1.5f};
    const auto spread = [] { return static_cast<f32>(crt::Rand() % 100) * 0.4f - 20.0f; };
    for (const char* effect : kEffects) {
        for (const f32 delay : kDelays) {
            ParticleSystemInfo info;
            // Drawn in order x, y, z.
            const f32 dx = spread();
            const f32 dy = spread();
            const f32 dz = spread();
            info.position = coil.position + Vector(dx, dy, dz);
            info.name = effect;
            MessageOf<MSG_CREATE_PARTICLE_SYSTEM> msg(info);
            SendMessage(&msg, HANDLER_GRAPHICS_PROCESS, delay);
        }
    }
    if (SoundInstance* const bang =
            AskForSound<MSG_GET_SOUND_INSTANCE>(asset_path::kMediumExplosionSound)) {
        if (m_sound_control != nullptr) {
            m_sound_control->Play(bang, 1.0f, false);
        }
    }
}

// Each case drops a message whose payload cannot be read as the expected type.
void GameLogicProcess::HandleMessage(BaseMessage* msg, u32) {
    switch (msg->type) {
    case MSG_OBJECT_LEVEL_SPAWN:
        if (const std::string* name = PayloadFor<MSG_OBJECT_LEVEL_SPAWN>(*msg)) {
            LevelSpawn(*name);
        }
        break;
    case MSG_AGENT_DIED:
        if (const std::string* name = PayloadFor<MSG_AGENT_DIED>(*msg)) {
            KillReward(*name);
        }
        break;
    case MSG_BUILDING_DESTRUCTION:
        if (const auto* record = PayloadFor<MSG_BUILDING_DESTRUCTION>(*msg)) {
            BuildingReward(record->first, record->second);
        }
        break;
    // Only the kill counts are cleared; level and agent counts are kept.
    case MSG_RESET_KILL_COUNT:
        std::fill(std::begin(m_killCount), std::end(m_killCount), 0);
        break;
    case MSG_PLAY_MUSIC:
        StartLevelMusic();
        break;
    case MSG_PLAY_INTRO_MUSIC:
        SwitchMusic(asset_path::kRobotMusic, 0.8f);
        break;
    case MSG_PLAY_AMBUSH_MUSIC:
        SwitchMusic(asset_path::kAmbushMusic, 0.85f);
        break;
    case MSG_PLAY_UFO_MUSIC:
        SwitchMusic(asset_path::kUFOMusic, 0.9f);
        break;
    case MSG_PLAY_MOTHERSHIP_MUSIC:
        SwitchMusic(asset_path::kMothershipMusic, 1.0f);
        break;
    case MSG_INC_AGENT_COUNT:
        if (const std::string* name = PayloadFor<MSG_INC_AGENT_COUNT>(*msg)) {
            ChangeAgentCount(*name, 1, true);
        }
        break;
    case MSG_REMOVE_COUNT: {
        std::string name;
        i32 count = 0;
        if (ReadNameAndCount(msg, &name, &count)) {
            ChangeAgentCount(name, count, false);
        }
        break;
    }
    case MSG_PAUSE_MUSIC:
        PauseMusic(true);
        break;
    case MSG_UNPAUSE_MUSIC:
        PauseMusic(false);
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        if (GameObject* const* object = PayloadFor<MSG_LEVEL_OBJECT_CREATED>(*msg)) {
            // Every created object passes through here; PlaceBoss acts only on the boss UFO and
            // the mothership base.
            if (*object != nullptr) {
                PlaceBoss(*object);
            }
        }
        break;
    case MSG_DISABLE_OBJECTIVE:
        SkipObjective();
        break;
    case MSG_PLAYER_COMPONENT:
        if (Component* const* player = PayloadFor<MSG_PLAYER_COMPONENT>(*msg)) {
            m_robot = *player != nullptr ? (*player)->owner : nullptr;
        }
        break;
    case MSG_SOUND_INSTANCE:
        // The sound process's reply, which AskForSound reads right after making its request.
        m_soundReply = ValueFor<MSG_SOUND_INSTANCE>(*msg, nullptr);
        break;
    default:
        break;
    }
}

// Enemy kinds found in the table give nothing when their category is NoCategory. Otherwise they
// count a kill, take one from the agent and level counts, and reward their table value plus
// kKillHeat. Cars outside the table pay kCarReward and kCarHeat without touching any count. XP is
// 100 × reward × (1 + heat)², using the heat from before this kill. For example, a tank (reward
// 10) at heat 0.5 gives 100 × 10 × 2.25 = 2250.
void GameLogicProcess::KillReward(const std::string& typeName) {
    const ObjectKind kind(typeName);
    f32 reward = 0.0f;
    double heat = 0.0;
    if (const game_logic_tables::EnemyScore* enemy = game_logic_tables::FindEnemy(kind)) {
        if (enemy->category == kNoCategory) {
            return;
        }
        m_killCount[enemy->category] += 1;
        m_agentCount[enemy->category] -= 1;
        m_levelCount[enemy->category] -= 1;
        reward = enemy->reward;
        heat = game_logic_tables::kKillHeat;
    } else if (kind.In(TypeFamily::kCar)) {
        reward = game_logic_tables::kCarReward;
        heat = game_logic_tables::kCarHeat;
    } else {
        return;
    }
    const double boost = (1.0 + m_heat) * (1.0 + m_heat);
    m_pendingXP += 100.0 * static_cast<double>(reward) * boost;
    m_heat += heat;
}

// Takes the first building row matching the kind; any row is accepted. The flag selects
// baseFlagSet over base and adds 0.01 heat instead of 0.1. For example, base 2 at heat 0 gives 200
// XP.
void GameLogicProcess::BuildingReward(const std::string& typeName, bool flag) {
    const ObjectKind kind(typeName);
    const game_logic_tables::BuildingRow* row =
        game_logic_tables::Find(game_logic_tables::kBuildingRows, kind,
                                [](const game_logic_tables::BuildingRow&) { return true; });
    if (row == nullptr) {
        return;
    }
    m_killCount[row->category] += 1;
    m_levelCount[row->category] -= 1;
    m_agentCount[row->category] -= 1;
    const f32 reward = (flag ? row->baseFlagSet : row->base) * 100.0f;
    m_pendingXP += static_cast<double>(reward) * (1.0 + m_heat) * (1.0 + m_heat);
    m_heat += flag ? 0.01 : 0.1;
}

// Enemy kinds take their table category; buildings count only when their row has placedCounts.
// Each categorised object raises the level count, and the objective script waits for that count to
// fall below 1.
void GameLogicProcess::LevelSpawn(const std::string& typeName) {
    const ObjectKind kind(typeName);
    i32 category = kNoCategory;
    if (const game_logic_tables::EnemyScore* enemy = game_logic_tables::FindEnemy(kind)) {
        category = enemy->category;
    } else if (const game_logic_tables::BuildingRow* row = game_logic_tables::Find(
                   game_logic_tables::kBuildingRows, kind,
                   [](const game_logic_tables::BuildingRow& r) { return r.placedCounts; })) {
        category = row->category;
    }
    if (category == kNoCategory) {
        return;
    }
    m_levelCount[category] += 1;
    // Objects the level script builds while loading are already in play.
    if (!m_initialized) {
        m_agentCount[category] += 1;
    }
}

// Increases come from MSG_INC_AGENT_COUNT with n = 1, and decreases from MSG_REMOVE_COUNT. Placed
// kinds follow both, GivenBack kinds only decreases, and Never kinds neither. A kind that brings
// another category moves that category by the same amount: placing a transport adds 1 to Transport
// and 1 to TankSwarm.
void GameLogicProcess::ChangeAgentCount(const std::string& typeName, i32 n, bool increase) {
    const game_logic_tables::EnemyScore* enemy = game_logic_tables::FindEnemy(ObjectKind(typeName));
    if (enemy == nullptr || enemy->category == kNoCategory ||
        enemy->agent == game_logic_tables::AgentCount::kNever ||
        (increase && enemy->agent == game_logic_tables::AgentCount::kGivenBack)) {
        return;
    }
    const i32 change = increase ? n : -n;
    m_agentCount[enemy->category] += change;
    if (enemy->brings != kNoCategory) {
        m_agentCount[enemy->brings] += change;
    }
}

template <u32 Id> SoundInstance* GameLogicProcess::AskForSound(const std::string& path) {
    // Cleared first, so a request that gets no reply returns nullptr rather than an earlier
    // instance.
    m_soundReply = nullptr;
    MessageOf<Id> msg(path);
    SendMessage(&msg, HANDLER_SOUND_PROCESS);
    // The sound process answers before the send returns; without a way to play it an
    // instance is of no use.
    return m_sound_control != nullptr ? m_soundReply : nullptr;
}
// Both request ids are instantiated here because the template body lives in this file.
template SoundInstance* GameLogicProcess::AskForSound<MSG_GET_SOUND_INSTANCE>(const std::string&);
template SoundInstance*
GameLogicProcess::AskForSound<MSG_GET_SOUND_STREAM_INSTANCE>(const std::string&);

// Replaces the level music with a looping stream at the given volume. An old instance that has
// ended is released; one still playing is stopped. If no instance comes back, m_music stays null
// and nothing plays.
void GameLogicProcess::SwitchMusic(const std::string& path, f32 volume) {
    if (m_music != nullptr && m_sound_control != nullptr) {
        if (m_sound_control->IsFinished(m_music)) {
            m_sound_control->MarkRelease(m_music);
        } else {
            m_sound_control->Stop(m_music);
        }
    }
    m_music = nullptr;
    if (SoundInstance* const music = AskForSound<MSG_GET_SOUND_STREAM_INSTANCE>(path)) {
        m_music = music;
        m_sound_control->SetGroup(music, 1);
        m_sound_control->MarkPersistent(music);
        m_sound_control->Play(music, volume, true);
    }
}

// In the story, plays the game intro once and queues MSG_PLAY_INTRO_MUSIC to this process after 17
// s; that message switches to the robot music. Endless and tutorial loop the endless track at
// volume 0.5.
void GameLogicProcess::StartLevelMusic() {
    if (!m_endless && !m_tutorial) {
        m_introMusic = nullptr;
        if (SoundInstance* const intro =
                AskForSound<MSG_GET_SOUND_STREAM_INSTANCE>(asset_path::kGameIntroMusic)) {
            m_introMusic = intro;
            m_sound_control->SetGroup(intro, 1);
            m_sound_control->MarkPersistent(intro);
            m_sound_control->Play(intro, 0.8f, false);
        }
        MessageOf<MSG_PLAY_INTRO_MUSIC> next;
        SendMessage(&next, kHandlerId, kIntroMusicDelay);
        return;
    }
    m_music = nullptr;
    if (SoundInstance* const music =
            AskForSound<MSG_GET_SOUND_STREAM_INSTANCE>(asset_path::kEndlessMusic)) {
        m_music = music;
        m_sound_control->SetGroup(music, 1);
        m_sound_control->MarkPersistent(music);
        m_sound_control->Play(music, 0.5f, true);
    }
}

void GameLogicProcess::PauseMusic(bool pause) {
    if (m_sound_control == nullptr) {
        return;
    }
    for (SoundInstance* const instance : {m_music, m_introMusic}) {
        // Finished streams are skipped, so only live ones are paused or resumed.
        if (instance == nullptr || m_sound_control->IsFinished(instance)) {
            continue;
        }
        if (pause) {
            m_sound_control->Pause(instance);
        } else {
            m_sound_control->Resume(instance);
        }
    }
}

void GameLogicProcess::PlaceBoss(GameObject* object) {
    if (object->name == object_type::kAIBossFlyUFO) {
        m_bossPosition.y = kBossHeight;
        object->SetPosition(m_bossPosition);
        object->NotifyComponents();
        sys::Log() << "GameLogicProcess: the boss UFO arrives at " << m_bossPosition.x << ", "
                   << m_bossPosition.y << ", " << m_bossPosition.z;
        auto* body = dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics));
        if (body == nullptr) {
            return;
        }
        // Clears the arrival area of whatever stands there.
        const u32 self = body->GetId();
        // Two pushes that leave out the UFO's own body: radius 50 with force 10000 at its centre,
        // then radius 40 with force 5000 at 15 below. Its collisions are turned off after both are
        // sent.
        RadialForce wide(object->position, 50.0f, 10000.0f, 3.0f, self, 0, RadialForce::kForce);
        MessageOf<MSG_PHYSICS_RADIAL_FORCE> first(wide);
        SendMessage(&first, HANDLER_PHYSX_PROCESS);
        RadialForce low(object->position + Vector(0.0f, -15.0f, 0.0f), 40.0f, 5000.0f, 1.0f, self,
                        0, RadialForce::kForce);
        MessageOf<MSG_PHYSICS_RADIAL_FORCE> second(low);
        SendMessage(&second, HANDLER_PHYSX_PROCESS);
        body->SetCollisionEnabled(false);
    } else if (object->name == object_type::kAIBossFlyMothershipBase) {
        // The base and each direct child are moved to the same fixed point; children keep no
        // offset from the base.
        const Vector place(-50.0f, 235.0f, 3000.0f);
        object->SetPosition(place);
        for (GameObject* const child : object->childObjects) {
            child->SetPosition(place);
        }
        sys::Log() << "GameLogicProcess: the mothership arrives at " << place.x << ", " << place.y
                   << ", " << place.z;
    }
}

// Forces the current objective's condition so the script moves on in a later frame. Indexes 0–4
// empty a district's count, and 5 ends the ambush by rounds. Index 6 clears the power relays and
// sets the fade timer to 6 s, which is past 4.4, so PowerDown acts at once. Index 7 counts a boss
// kill with a 0.6 s death delay, and 8 counts a core kill. Phase time 100 also ends the current
// wave phase. m_objectiveIndex counts skips apart from m_objectiveStep.
void GameLogicProcess::SkipObjective() {
    switch (m_objectiveIndex) {
    case 0:
        m_levelCount[kApartmentObjective] = 0;
        break;
    case 1:
        m_levelCount[kHighClassObjective] = 0;
        break;
    case 2:
        m_levelCount[kTankObjective] = 0;
        break;
    case 3:
        m_levelCount[kGasObjective] = 0;
        break;
    case 4:
        m_levelCount[kHeadquarters] = 0;
        break;
    case 5:
        m_ambushRound = 3;
        break;
    case 6:
        m_phaseTime = 100.0f;
        m_levelCount[kPowerRelay] = 0;
        m_scriptTimer = 6.0f;
        break;
    case 7:
        m_phaseTime = 100.0f;
        m_killCount[kBossUFO] = 1;
        m_bossDeathDelay = 0.6f;
        break;
    case 8:
        m_killCount[kMothershipCore] = 1;
        m_phaseTime = 100.0f;
        break;
    default:
        break;
    }
    sys::Log() << "GameLogicProcess: objective " << m_objectiveIndex << " skipped at step "
               << m_objectiveStep;
    m_objectiveIndex += 1;
}

// Counts a wave and restarts the phase time. Each category whose wave column is not −1 takes its
// target from the row; the others keep theirs. The mode changes only when the row gives one of 0
// or more, and the row may zero citizens and cars. The phase ends at duration plus gap.
void GameLogicProcess::SetPhase(i32 id) {
    const game_logic_tables::WaveRow& row = game_logic_tables::Wave(id);
    m_waveNumber += 1;
    m_phaseTime = 0.0f;
    m_phase = id;
    for (i32 c = 0; c < kCategoryCount; ++c) {
        if (const i32 column = game_logic_tables::kWaveColumnOf[c]; column >= 0) {
            m_waveTarget[c] = row.targets[column];
        }
    }
    if (row.waveMode >= 0) {
        m_waveMode = row.waveMode;
    }
    if (row.clearsCivilians) {
        m_waveTarget[kCitizen] = 0;
        m_waveTarget[kCar] = 0;
    }
    m_phaseDuration = row.duration;
    m_phaseEnd = row.duration + row.gap;
}

void GameLogicProcess::NextPhase() {
    // A negative next id leaves the phase unchanged, so Update keeps calling this every frame
    // until a wave is found.
    const i32 next = game_logic_tables::NextWave(m_phase, m_waveMode);
    if (next >= 0) {
        SetPhase(next);
    }
}

// Makes at most kSpawnBudget requests per frame, one per category, lower categories first. A
// category spawns when its agent count is below target and its timer has passed kStoryRefill, and
// the request resets that timer. Citizens are skipped once the gas stations open.
void GameLogicProcess::SpawnNormal() {
    i32 budget = kSpawnBudget;
    for (i32 c = 0; c < kSpawnedCategories; ++c) {
        if (m_noCitizens && CategoryKind(c).In(TypeFamily::kCitizen)) {
            continue;
        }
        if (m_agentCount[c] < m_waveTarget[c] && m_spawnTimer[c] > kStoryRefill && budget > 0) {
            budget -= 1;
            m_spawnTimer[c] = 0.0f;
            SendSpawn(ClassifyObject(c), 1);
        }
    }
}

// Each category's target grows by one every growth interval until it reaches its cap, and each
// growth shortens the interval by the step, down to 6.5 s. For example, interval 10 with step 1
// grows after more than 10, then 9, 8 and 7 s, and after that every 6.5 s.
void GameLogicProcess::SpawnEndless(float dt) {
    i32 budget = kSpawnBudget;
    for (i32 c = 0; c < kSpawnedCategories; ++c) {
        m_growth_timer[c] += dt;
        if (m_growth_timer[c] > m_growth_interval[c] && m_waveTarget[c] < m_target_cap[c]) {
            m_growth_interval[c] -= m_growth_step[c];
            m_growth_timer[c] = 0.0f;
            if (m_growth_interval[c] < 6.5f) {
                m_growth_interval[c] = 6.5f;
            }
            m_waveTarget[c] += 1;
        }
        if (m_agentCount[c] < m_waveTarget[c] && m_spawnTimer[c] > kEndlessRefill && budget > 0) {
            budget -= 1;
            m_spawnTimer[c] = 0.0f;
            SendSpawn(ClassifyObject(c), 1);
        }
    }
}

// Timers also run for categories already at target, so a category refills as soon as its count
// drops.
void GameLogicProcess::AdvanceSpawnTimers(float dt) {
    for (i32 c = 0; c < kSpawnedCategories; ++c) {
        m_spawnTimer[c] += dt;
    }
}

// Asks the AI view for count agents of the type; counts below 1 are dropped. The zone is read when
// the request is sent, so setting m_spawnZone first decides where the agents appear, as the ambush
// does with zone 2.
void GameLogicProcess::SendSpawn(const std::string& typeName, i32 count) {
    if (count < 1) {
        return;
    }
    SpawnStruct request;
    request.m_count = count;
    request.m_spawn_count = count;
    request.m_zone = m_spawnZone;
    request.m_radius = SpawnStruct::kRadius;
    request.m_type_name = typeName;
    MessageOf<MSG_SPAWN_AGENTS> msg(request);
    SendMessage(&msg, HANDLER_AI_VIEW_PROCESS);
}
