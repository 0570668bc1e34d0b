// The story's objective script: districts opened one after another as their objectives fall,
// the ambush, the power-down, the two boss fights and the ending.
#include <algorithm>
#include <utility>

#include "PhysX/physx_component.h"
#include "city/game_logic_component.h"
#include "city/game_logic_process.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/radial_force.h"
#include "game/sound_control.h"
#include "platform/system/log.h"

namespace {

// Transports bring TankSwarm along in the enemy list, so each one placed also raises the
// tank-swarm count that UpdateAmbush watches.
constexpr const char* kTransportType = object_type::kAIFlyTransport;

// Story wave ids the script begins by hand.
constexpr i32 kDistrictWave = 6;
// Phase ids given to SetPhase, each looked up in the wave table.
constexpr i32 kAmbushWave = 7;
constexpr i32 kAfterAmbushWave = 1;
constexpr i32 kBossWave = 8;
constexpr i32 kNoWave = -1;

// Barrier pushes: radius and force. They are meant for the barrier's pieces and leave the
// robot (its base and the parts under it) alone, which the id they were given to leave out,
// 1, never named: physics ids start at 4, and a push of this size flings the robot far out of
// the city. They harm nothing either: the tanks of the tank district wait against its barrier,
// and a blast that destroyed what it reached would end the district's objective as it opens,
// before the robot comes.
constexpr f32 kPushRadius = 120.0f;
constexpr f32 kPushForce = 220.0f;

// Ambush music fade in seconds. UpdateAmbush scales time by 1/0.75 (1.3333334), so volume 0.8 × (1
// − t²) reaches 0 at 0.75 s; at 0.375 s, t = 0.5 and the volume is 0.6.
constexpr f32 kAmbushFade = 0.75f;
// In seconds of m_ambushTime: the second transport drop is forced at 24 s, the ambush ends at 42 s
// at the latest, and EndAmbush logs a time-limit end only if the time has reached 50 s by then.
constexpr f32 kAmbushSecondWaveTime = 24.0f;
constexpr f32 kAmbushEndTime = 42.0f;
constexpr f32 kAmbushReportTime = 50.0f;
// 0.22727272 is 1/4.4, so PowerDown's volume 0.8 × (1 − t/4.4) reaches 0 at 4.4 s; at 2.2 s it is
// 0.4.
constexpr f32 kPowerDownFade = 4.4f;
// Blur strength 8 is sent while the ending timer is at most 16 s, and 0 after that. The music fade
// and the win sequence wait until the timer passes 16.5 s.
constexpr f32 kEndingBlurTime = 16.0f;
constexpr f32 kEndingTime = 16.5f;

// What the player faces at each step, for the log (steps 3 and 8 are never entered).
constexpr i32 kLastStep = 10;
constexpr const char* kStepNames[kLastStep + 1] = {"the apartments",
                                                   "the high-class buildings",
                                                   "the tanks",
                                                   "none",
                                                   "the gas stations",
                                                   "the headquarters",
                                                   "the ambush",
                                                   "the power objects",
                                                   "none",
                                                   "the boss UFO",
                                                   "the mothership"};

// Keeps fade volumes in 0..1, so a fade that runs past its end gives silence rather than a
// negative volume.
f32 Clamp01(f32 value) {
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

// Collects the owners of this process's components that pass the test. Each owner appears once, in
// m_components order, even if several of its components match. Components without an owner are
// skipped.
std::vector<GameObject*>
GameLogicProcess::Owned(const std::function<bool(const GameLogicComponent&)>& test) const {
    std::vector<GameObject*> found;
    for (const GameLogicComponent* component : m_components) {
        GameObject* const owner = component->owner;
        if (owner != nullptr && test(*component) &&
            std::find(found.begin(), found.end(), owner) == found.end()) {
            found.push_back(owner);
        }
    }
    return found;
}

// 0 when no robot has come through MSG_PLAYER_COMPONENT or its physics component is not a
// PhysXComponent.
u32 GameLogicProcess::RobotPhysicsId() const {
    const auto* const body =
        m_robot != nullptr
            ? dynamic_cast<const PhysXComponent*>(m_robot->GetComponent(ComponentType::Physics))
            : nullptr;
    return body != nullptr ? body->GetId() : 0;
}

// Compares the object name exactly, so differently named members of the same family are not found.
std::vector<GameObject*> GameLogicProcess::OwnedNamed(const std::string& typeName) const {
    return Owned([&typeName](const GameLogicComponent& component) {
        return component.owner->name == typeName;
    });
}

// Matches through the kind's family, so every type name in that family is found.
std::vector<GameObject*> GameLogicProcess::OwnedOf(TypeFamily family) const {
    return Owned(
        [family](const GameLogicComponent& component) { return component.Kind().In(family); });
}

// The barrier's graphic is broken and the object deleted after the delay. Two harmless impulses
// are sent at forceDelay and secondForceDelay, shifted by firstX and secondX along x and raised 30
// on y and z. The break needs a breakable-graphic lookup that finds a graphic; the delete is sent
// either way.
void GameLogicProcess::BlowAway(GameObject& barrier, f32 delay, f32 firstX, f32 secondX,
                                f32 forceDelay, f32 secondForceDelay) {
    if (m_breakable_graphic) {
        if (GraphicComponent* const graphic = m_breakable_graphic(barrier)) {
            MessageOf<MSG_GRAPHICS_BREAK_OBJECT, GraphicComponent*> brk(graphic);
            SendMessage(&brk, HANDLER_GRAPHICS_PROCESS, delay);
        }
    }
    const Vector at = barrier.position;
    // Each entry pairs an x offset with its send time. NextObjective's call pushes at the barrier
    // at 0.00011 s and 80 to its side at 0.011 s, both just after the break at 0.0001 s.
    const std::pair<f32, f32> pushes[] = {{firstX, forceDelay}, {secondX, secondForceDelay}};
    for (const auto& [dx, when] : pushes) {
        RadialForce push(Vector(at.x + dx, at.y + 30.0f, at.z + 30.0f), kPushRadius, kPushForce,
                         0.0f, RobotPhysicsId(), 0, RadialForce::kImpulse);
        push.m_harmless = true;
        MessageOf<MSG_PHYSICS_RADIAL_FORCE> msg(push);
        SendMessage(&msg, HANDLER_PHYSX_PROCESS, when);
    }
    MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(&barrier);
    SendMessage(&remove, HANDLER_LEVEL_STATE, delay);
}

// Breaks the graphic, shows an explosion at the object's position and deletes it, all queued with
// the same delay. Unlike BlowAway, it applies no push.
void GameLogicProcess::Demolish(GameObject& object, f32 delay) {
    if (m_breakable_graphic) {
        if (GraphicComponent* const graphic = m_breakable_graphic(object)) {
            MessageOf<MSG_GRAPHICS_BREAK_OBJECT, std::pair<GraphicComponent*, bool>> brk(
                {graphic, true});
            SendMessage(&brk, HANDLER_GRAPHICS_PROCESS, delay);
        }
    }
    ParticleSystemInfo info;
    info.position = object.position;
    info.name = "explosion";
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> burst(info);
    SendMessage(&burst, HANDLER_GRAPHICS_PROCESS, delay);
    MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(&object);
    SendMessage(&remove, HANDLER_LEVEL_STATE, delay);
}

// A finished instance is also marked for release before the stop. m_music is cleared even when
// there is no sound control.
void GameLogicProcess::DropMusic() {
    if (m_music != nullptr && m_sound_control != nullptr) {
        if (m_sound_control->IsFinished(m_music)) {
            m_sound_control->MarkRelease(m_music);
        }
        m_sound_control->Stop(m_music);
    }
    m_music = nullptr;
}

// Drops the level music and plays the intro stream once at the given volume. loopMessage is queued
// to this process after loopDelay, and HandleMessage switches to the looping track then. Resetting
// m_musicFade to 0 makes the callers, which call this only while it is positive, start it just
// once.
void GameLogicProcess::BeginBossMusic(const std::string& intro, f32 volume, u32 loopMessage,
                                      f32 loopDelay) {
    DropMusic();
    // The previous intro has long ended; one that has not is cut by the new one.
    if (m_introMusic != nullptr && m_sound_control != nullptr &&
        m_sound_control->IsFinished(m_introMusic)) {
        m_sound_control->MarkRelease(m_introMusic);
    }
    m_introMusic = nullptr;
    if (SoundInstance* const music = AskForSound<MSG_GET_SOUND_STREAM_INSTANCE>(intro)) {
        m_introMusic = music;
        m_sound_control->SetGroup(music, 1);
        m_sound_control->MarkPersistent(music);
        // Played with false, unlike the looping tracks that SwitchMusic starts with true.
        m_sound_control->Play(music, volume, false);
    }
    BaseMessage loop(loopMessage);
    SendMessage(&loop, kHandlerId, loopDelay);
    m_musicFade = 0.0f;
}

// Returns each frame while any object of the district's category is still counted in the level.
// Once the count falls below 1, it sets wave 6, blows away every barrier named for the step, and
// sends a lights message to the handler of the next objective.
void GameLogicProcess::NextObjective(i32 category, i32 step) {
    if (m_levelCount[category] >= 1) {
        return;
    }
    SetPhase(kDistrictWave);
    const auto openDistrict = [this](const char* barrier, u32 lights, u32 lightsHandler) {
        for (GameObject* const object : OwnedNamed(barrier)) {
            // Break and delete happen at 0.0001 s, slightly before the pushes, so the barrier is
            // already in pieces when they are pushed.
            BlowAway(*object, 0.0001f, 0.0f, 80.0f, 0.00011f, 0.011f);
        }
        BaseMessage msg(lights);
        SendMessage(&msg, lightsHandler);
    };
    switch (step) {
    case 0:
        openDistrict(object_type::kCardboardCityLeftMouse, MSG_TUTORIAL_RIGHTMOUSE_OBJ_LIGHTS,
                     HANDLER_BUILDING_PROCESS);
        break;
    case 1:
        openDistrict(object_type::kCardboardCityRightMouse, MSG_TUTORIAL_LASER_OBJ_LIGHTS,
                     HANDLER_AI_VIEW_PROCESS);
        break;
    case 2:
        openDistrict(object_type::kCardboardCityLaser, MSG_TUTORIAL_GASSTATION_OBJ_LIGHTS,
                     HANDLER_BUILDING_PROCESS);
        break;
    // Step 4, the gas stations: from here on agents spawn in zone 1 and SpawnNormal stops spawning
    // citizens.
    default:
        m_spawnZone = 1;
        m_noCitizens = true;
        openDistrict(object_type::kCardboardCityGasStation, MSG_TURN_HEADQUARTERS_LIGHT_ON,
                     HANDLER_BUILDING_PROCESS);
        break;
    }
    // Step 3 is never entered: the tanks lead straight to the gas stations.
    m_objectiveStep = step == 2 ? 4 : step + 1;
}

void GameLogicProcess::UpdateObjectives(float dt) {
    const i32 step = m_objectiveStep;
    RunObjectiveStep(dt);
    if (m_objectiveStep != step) {
        sys::Log() << "GameLogicProcess: objective step " << m_objectiveStep << " ("
                   << kStepNames[std::clamp(m_objectiveStep, 0, kLastStep)] << ")";
    }
}

// One switch per frame, and each case sets the next step itself, so at most one step is taken per
// frame.
void GameLogicProcess::RunObjectiveStep(float dt) {
    switch (m_objectiveStep) {
    case 0:
        NextObjective(kApartmentObjective, 0);
        break;
    case 1:
        NextObjective(kHighClassObjective, 1);
        break;
    case 2:
        NextObjective(kTankObjective, 2);
        break;
    case 4:
        NextObjective(kGasObjective, 4);
        break;
    case 5:
        // The headquarters still stand, so the ambush waits; the script timer is held at 0.
        if (m_levelCount[kHeadquarters] >= 1) {
            m_scriptTimer = 0.0f;
            break;
        }
        // The headquarters have fallen: wave 7, spawn zone 2 and four transports. A fade just
        // above 0 makes UpdateAmbush begin fading the level music on its next frame.
        SetPhase(kAmbushWave);
        m_spawnZone = 2;
        SendSpawn(kTransportType, 4);
        m_ambushTime = 0.0f;
        m_musicFade = 0.0001f;
        m_scriptTimer = 0.0f;
        m_objectiveStep = 6;
        break;
    case 6:
        UpdateAmbush(dt);
        break;
    case 7:
        // Step 7 lasts while any power relay is counted; PowerDown then runs each frame until its
        // fade is over and it moves on to step 9.
        if (m_levelCount[kPowerRelay] < 1) {
            PowerDown(dt);
        }
        break;
    case 9:
        BossFight(dt);
        break;
    case 10:
        MothershipFight(dt);
        break;
    default:
        // Steps 3 and 8 are never entered; past 10 the story is over.
        break;
    }
}

// Fades out the level music and asks for the ambush track, then runs the ambush rounds.
void GameLogicProcess::UpdateAmbush(float dt) {
    if (m_musicFade > 0.0f) {
        m_musicFade += dt;
        // t is the fade time divided by 0.75; at 0.6 s, t = 0.8 and the volume is 0.8 × 0.36 =
        // 0.288.
        if (m_musicFade <= kAmbushFade) {
            if (m_music != nullptr && m_sound_control != nullptr &&
                m_sound_control->IsFinished(m_music)) {
                m_sound_control->MarkRelease(m_music);
                m_music = nullptr;
            }
            if (m_music != nullptr && m_sound_control != nullptr) {
                const f32 t = 1.3333334f * m_musicFade;
                m_sound_control->SetVolume(m_music, 0.8f * Clamp01(1.0f - t * t));
            }
        } else {
            if (m_music != nullptr && m_sound_control != nullptr) {
                m_sound_control->Stop(m_music);
            }
            // The ambush track arrives through this process's own message handler; setting the
            // fade to 0 closes the fade branch.
            MessageOf<MSG_PLAY_AMBUSH_MUSIC> next;
            SendMessage(&next, kHandlerId);
            m_musicFade = 0.0f;
        }
    }

    m_ambushTime += dt;
    // Goes up by one for every frame in which no tank-swarm agent is counted.
    if (m_agentCount[kTankSwarm] <= 0) {
        m_ambushRound += 1;
    }
    // The second drop of four transports comes once round 1 is reached or at 24 s. It happens only
    // while the pending flag is set, and the flag is then cleared; the drop also adds a round.
    if (m_secondAmbushPending && (m_ambushRound == 1 || m_ambushTime >= kAmbushSecondWaveTime)) {
        m_secondAmbushPending = false;
        m_ambushRound += 1;
        SendSpawn(kTransportType, 4);
    }
    // Three rounds or 42 s, whichever comes first.
    if (m_ambushRound >= 3 || m_ambushTime >= kAmbushEndTime) {
        EndAmbush();
    }
}

// Each false wall is blown away 0.05 s after the previous one, starting with the break at 0.3 s
// and both pushes at 0.31 s. The third wall, for example, breaks at 0.4 s and is pushed at 0.41 s.
// The power objects are then turned on and step 7 begins.
void GameLogicProcess::EndAmbush() {
    if (m_ambushTime >= kAmbushReportTime) {
        sys::Log() << " Ambush over by time limit:  " << m_ambushTime;
    }
    f32 stagger = 0.0f;
    for (GameObject* const wall : OwnedNamed(object_type::kCardboardCityFalseWall)) {
        BlowAway(*wall, 0.3f + stagger, -40.0f, 40.0f, 0.31f + stagger, 0.31f + stagger);
        stagger += 0.05f;
    }
    MessageOf<MSG_TURN_POWER_OBJECT_ON> power;
    SendMessage(&power, HANDLER_BUILDING_PROCESS);
    SetPhase(kAfterAmbushWave);
    m_objectiveStep = 7;
}

// For the first 4.4 s only the music fades. After that, all agents are killed and the boss UFO is
// created at 6 s. The camera gets the arrival and shakes at 3.5 s and 6 s. Needles are demolished
// at 6 s, gate blockers removed at 3 s and coils demolished at 3.5 s.
void GameLogicProcess::PowerDown(float dt) {
    if (m_scriptTimer < kPowerDownFade) {
        m_scriptTimer += dt;
        if (m_music != nullptr && m_sound_control != nullptr) {
            m_sound_control->SetVolume(m_music, 0.8f * Clamp01(1.0f - 0.22727272f * m_scriptTimer));
        }
        return;
    }
    SetPhase(kBossWave);
    m_scriptTimer = 0.0f;

    MessageOf<MSG_KILL_ALL_AI_AGENTS> killAll;
    SendMessage(&killAll, HANDLER_AI_VIEW_PROCESS);
    MessageOf<MSG_LEVEL_CREATE_OBJECT> boss(std::string(object_type::kAIBossFlyUFO));
    SendMessage(&boss, HANDLER_LEVEL_STATE, 6.0f);
    MessageOf<MSG_CAMERA_BOSS_ARRIVE> arrive;
    SendMessage(&arrive, HANDLER_PLAYER_PROCESS);
    for (const f32 delay : {3.5f, 6.0f}) {
        MessageOf<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE> shake(1.0f);
        SendMessage(&shake, HANDLER_GRAPHICS_PROCESS, delay);
    }

    // All three lists are gathered before anything is removed. m_bossPosition ends as the last
    // needle's position, where PlaceBoss puts the UFO at height 130.4.
    const std::vector<GameObject*> needles = OwnedNamed(object_type::kBuildingNeedle);
    const std::vector<GameObject*> gates = OwnedOf(TypeFamily::kGateBlocker);
    const std::vector<GameObject*> coils = OwnedOf(TypeFamily::kCoil);
    for (GameObject* const needle : needles) {
        m_bossPosition = needle->position;
        Demolish(*needle, 6.0f);
    }
    for (GameObject* const gate : gates) {
        MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(gate);
        SendMessage(&remove, HANDLER_LEVEL_STATE, 3.0f);
    }
    for (GameObject* const coil : coils) {
        Demolish(*coil, 3.5f);
    }
    // Just above 0, so BossFight starts the UFO music on its first frame.
    m_musicFade = 0.001f;
    m_objectiveStep = 9;
}

// Starts the boss music once and tells the buildings to stop spawning on every frame. After a
// BossUFO kill, it moves to step 10. Agents are killed after 12 s, the camera's death shot comes
// at m_bossDeathDelay and the mothership appears 2.25 s after that, at 2.85 s when a skip set the
// delay to 0.6.
void GameLogicProcess::BossFight(float dt) {
    if (m_musicFade > 0.0f) {
        m_musicFade += dt;
        BeginBossMusic(asset_path::kUFOIntroMusic, 0.85f, MSG_PLAY_UFO_MUSIC, 10.75f);
    }
    MessageOf<MSG_BUILDING_STOP_SPAWNING> stop;
    SendMessage(&stop, HANDLER_BUILDING_PROCESS);
    if (m_killCount[kBossUFO] > 0) {
        // Raised again so MothershipFight begins its music on its first frame.
        m_musicFade = 0.001f;
        // The empty wave: no new enemies, citizens or cars.
        SetPhase(kNoWave);
        m_objectiveStep = 10;
        MessageOf<MSG_KILL_ALL_AI_AGENTS> killAll;
        SendMessage(&killAll, HANDLER_AI_VIEW_PROCESS, 12.0f);
        MessageOf<MSG_LEVEL_CREATE_OBJECT> mothership(
            std::string(object_type::kAIBossFlyMothership));
        SendMessage(&mothership, HANDLER_LEVEL_STATE, m_bossDeathDelay + 2.25f);
        MessageOf<MSG_CAMERA_BOSS_DIE> die;
        SendMessage(&die, HANDLER_PLAYER_PROCESS, m_bossDeathDelay);
    }
}

void GameLogicProcess::MothershipFight(float dt) {
    // From the core's kill onward, every frame sends a kill-all and runs the ending.
    if (m_killCount[kMothershipCore] > 0) {
        MessageOf<MSG_KILL_ALL_AI_AGENTS> killAll;
        SendMessage(&killAll, HANDLER_AI_VIEW_PROCESS);
        PlayEnding(dt);
        return;
    }
    if (m_musicFade > 0.0f) {
        m_musicFade += dt;
        BeginBossMusic(asset_path::kMothershipIntroMusic, 0.95f, MSG_PLAY_MOTHERSHIP_MUSIC, 24.7f);
    }
}

// The blur message is sent every frame. Past 16.5 s, a building count request is also sent each
// frame and the music fades.
void GameLogicProcess::PlayEnding(float dt) {
    m_scriptTimer += dt;
    MessageOf<MSG_GRAPHICS_MOTION_BLUR> blur(m_scriptTimer <= kEndingBlurTime ? 8.0f : 0.0f);
    SendMessage(&blur, HANDLER_GRAPHICS_PROCESS);
    if (!(m_scriptTimer > kEndingTime)) {
        return;
    }
    // Counts on from about 0, where the mothership music left it, so the fade starts about 3 s
    // after the 16.5 s mark. At 4 s the volume is 0.9 × 0.5 = 0.45, and at 5 s it is silent.
    m_musicFade += dt;
    if (m_musicFade >= 3.0f && m_music != nullptr && m_sound_control != nullptr) {
        if (m_sound_control->IsFinished(m_music)) {
            m_sound_control->MarkRelease(m_music);
            m_music = nullptr;
        } else {
            m_sound_control->SetVolume(m_music, 0.9f * Clamp01(1.0f - (m_musicFade - 3.0f) * 0.5f));
        }
    }
    MessageOf<MSG_BUILDING_COUNT> count{std::string()};
    SendMessage(&count, HANDLER_GRAPHICS_PROCESS);
    // The flag limits the camera win, the 2.01 s fade-out at 3 s and the switch to Credits at 5 s
    // to a single send, though this runs every frame.
    if (!m_endingStarted) {
        sys::Log() << "GameLogicProcess: the story is won: the credits follow";
        MessageOf<MSG_CAMERA_PLAYER_WIN> win;
        SendMessage(&win, HANDLER_PLAYER_PROCESS);
        MessageOf<MSG_GRAPHICS_FADE_OUT> fade(2.01f);
        SendMessage(&fade, HANDLER_GRAPHICS_PROCESS, 3.0f);
        MessageOf<MSG_GAME_SWITCH_STATE> credits(std::string("Credits"));
        SendMessage(&credits, HANDLER_GAME, 5.0f);
        m_endingStarted = true;
    }
}
