/*
 * Builds and runs an AI unit. Initialize reads the definition stream in a fixed field order,
 * creates the state machine and picks a movement model from a first-match type table. It also
 * starts looped engine audio for tanks and for helicopter and transport flyers. Each frame, Update
 * advances the hit flash, the weapon timer, the state machine, the distance rules, the movement
 * and the lifetime, in that order. Damage, death looks and expiry are handled here too. Expiry
 * only sets m_expired; nothing here removes the unit.
 */
#include "ai/ai_view_component.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_movement.h"
#include "ai/ai_view_process.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/laser_beam_info.h"
#include "platform/system/crt_rand.h"

namespace {

// None gives no movement model, so the unit moves only as its states move it.
enum class MovementKind { None, Tank, Helicopter, Missile };

struct MovementRow {
    TypeRule rule;
    MovementKind kind;
};

// First match wins. The exclusions name the mothership's part types exactly; the parts
// themselves are named "AI-Boss-Fly-Mothership..." and so fall through to the flyers' row.
constexpr MovementRow kMovementRows[] = {
    {TypeRule::In(TypeFamily::kTank), MovementKind::Tank},
    {TypeRule::In(TypeFamily::kGround), MovementKind::Tank},
    {TypeRule::Is(ObjectTypeId::kAIFlyUFOChild), MovementKind::None},
    {TypeRule::Is(ObjectTypeId::kAIFlyMothershipTurret), MovementKind::None},
    {TypeRule::Is(ObjectTypeId::kAIFlyMothershipHatch), MovementKind::None},
    {TypeRule::Is(ObjectTypeId::kAIFlyMothershipBFG), MovementKind::None},
    {TypeRule::In(TypeFamily::kFly), MovementKind::Helicopter},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), MovementKind::Missile},
};

// Returns a heap object that the component owns and deletes in its destructor or in the next
// Initialize; null for None.
AI_Movement* MakeMovement(MovementKind kind, AIViewComponent* owner) {
    switch (kind) {
    case MovementKind::Tank:
        return new TankMovement(owner);
    case MovementKind::Helicopter:
        return new HelicopterMovement(owner);
    case MovementKind::Missile:
        return new MissileMovement(owner);
    case MovementKind::None:
        break;
    }
    return nullptr;
}

// A plain citizen gets mask 0, so it neither pushes nor is pushed in AvoidBuildings; a flyer gets
// 2, a non-citizen ground unit 1.
u8 SeparationClass(const ObjectKind& kind) {
    const bool ground = kind.In(TypeFamily::kGround) && !kind.Is(ObjectTypeId::kAIGroundCitizen);
    return static_cast<u8>((ground ? 1u : 0u) | (kind.In(TypeFamily::kFly) ? 2u : 0u));
}

} // namespace

AIViewComponent::AIViewComponent(const std::string& objectType, const StreamMap& stream)
    : DefinitionComponent(objectType), m_stream(stream), m_kind(objectType) {}

AIViewComponent::AIViewComponent(const std::string& objectType)
    : DefinitionComponent(objectType), m_kind(objectType) {}

AIViewComponent::~AIViewComponent() {
    // The movement and the state machine are owned and deleted; m_object is only cleared.
    m_object = nullptr;
    delete m_movement;
    delete m_stateMachine;
}

const std::string& AIViewComponent::Name() const {
    // Before the component has an owner, the definition's type name stands in.
    return owner != nullptr ? owner->name : m_object_type;
}

AIViewProcess* AIViewComponent::Process() const {
    // Assumes the process this component is registered with is an AIViewProcess.
    return static_cast<AIViewProcess*>(process);
}

bool AIViewComponent::InState(i32 id) const {
    return m_stateMachine != nullptr && m_stateMachine->IsCurrent(id);
}

void AIViewComponent::ChangeTo(i32 id) {
    if (m_stateMachine != nullptr) {
        m_stateMachine->ChangeTo(id);
    }
}

void AIViewComponent::Initialize() {
    // Re-derived because the owner's name is available now, where the constructor had only the
    // definition's.
    m_kind = ObjectKind(Name());
    // The reads are positional: definition name, component name, health, range, arrival flag, aim
    // divisor, speed, movement flag and three gains. Reordering them misreads every later field.
    m_stream.BeginRead();
    std::string definitionName;
    std::string componentName;
    m_stream.ReadString(definitionName);
    m_stream.ReadString(componentName);
    if (router != nullptr) {
        MessageOf<MSG_OBJECT_LEVEL_SPAWN> spawned(definitionName);
        // Announces the spawn to game logic under the definition's name.
        SendMessage(&spawned, HANDLER_GAME_LOGIC_PROCESS);
    }
    if (owner != nullptr) {
        // The spawn point becomes the first waypoint.
        m_waypoints.push_front(owner->position);
    }

    // Current health starts full only when a max health was read.
    if (m_stream.ReadInt(m_maxHealth)) {
        m_health = m_maxHealth;
    }
    m_stream.ReadFloat(m_range);
    // The range of each unit is jittered so that a group does not stop on one circle.
    m_range += static_cast<f32>(crt::Rand() % 6 - 3);
    m_stream.ReadBool(m_arrivalNotify);
    f32 aimDivisor = 0.0f;
    // Kept aside so that a missing or zero divisor leaves m_aimCosine at its default.
    const bool haveAim = m_stream.ReadFloat(aimDivisor);
    if (m_stream.ReadFloat(m_speed)) {
        m_baseSpeed = m_speed;
    }
    m_stream.ReadBool(m_movementOn);
    m_stream.ReadFloat(m_seekGain);
    m_stream.ReadFloat(m_headingGain);
    m_stream.ReadFloat(m_avoidGain);

    m_weaponTimer = 0.0f;
    if (haveAim && aimDivisor != 0.0f) {
        const f32 pi = 4.0f * std::atan(1.0f);
        // m_aimCosine = cos(π / divisor): divisor 4 gives about 0.707, and 2 gives 0. Steer uses
        // it as the lowest facing cosine it clamps to.
        m_aimCosine = std::cos(pi / aimDivisor);
    }
    m_reverse = 0;
    m_object = owner;

    // Deleting first lets a second Initialize replace the old machine without keeping it.
    delete m_stateMachine;
    // Built after the fields above are read, from the same stream.
    m_stateMachine = new StateMachine(&m_stream, this);

    AIViewProcess* const ai = Process();
    // The target is the player's object, or null when there is no process.
    m_target = ai != nullptr ? ai->GetPlayerObject() : nullptr;
    m_expired = false;
    // Endless mode overrides the medium UFO's health read from the stream.
    if (ai != nullptr && ai->m_endlessMode && Is(ObjectTypeId::kAIFlyMediumUFO)) {
        m_maxHealth = 135;
        m_health = 135;
    }

    m_separation_class = SeparationClass(m_kind);
    m_soundInstance = nullptr;
    MovementKind kind = MovementKind::None;
    // The first matching row decides; no match leaves None.
    for (const MovementRow& row : kMovementRows) {
        if (row.rule.Matches(m_kind)) {
            kind = row.kind;
            break;
        }
    }
    delete m_movement;
    m_movement = MakeMovement(kind, this);

    UnitAudio* const audio = ai != nullptr ? ai->Audio() : nullptr;
    if (audio == nullptr || owner == nullptr) {
        return;
    }
    const char* shot = nullptr;
    const char* loop = nullptr;
    f32 volume = 0.0f;
    // Tanks take precedence; the helicopter sounds apply only to helicopter and transport types
    // that also got helicopter movement.
    if (In(TypeFamily::kTank)) {
        shot = asset_path::kTankShotSound;
        loop = asset_path::kTankLoopSound;
        volume = 0.45f;
    } else if (kind == MovementKind::Helicopter &&
               (Is(ObjectTypeId::kAIFlyHelicopter) || Is(ObjectTypeId::kAIFlyTransport))) {
        shot = asset_path::kHelicopterShotSound;
        loop = asset_path::kHelicopterLoopSound;
        volume = 0.7f;
    }
    // Without a loop sound, or when the shot sound fails to preload, no engine sound starts.
    if (loop == nullptr || !audio->Preload(*owner, shot)) {
        return;
    }
    m_soundInstance = audio->PlayerInstance(*owner, loop);
    if (m_soundInstance != nullptr) {
        audio->Play(m_soundInstance, volume, true);
    }
}

void AIViewComponent::Update(float dt) {
    UpdateHitFlash(dt);
    m_weaponTimer += dt;
    if (m_stateMachine != nullptr) {
        m_stateMachine->Update(dt);
    }
    // Runs after the state machine and before movement, so the rescaled m_speed applies this same
    // frame.
    UpdateDistanceRules();
    if (m_movementOn && m_movement != nullptr) {
        m_movement->Update(dt);
    }
    if (m_lifetimeOn) {
        m_lifetime -= dt;
        // Lifetime counts down only when enabled, and the unit expires at or below zero.
        if (m_lifetime <= 0.0f) {
            m_expired = true;
        }
    }
    m_age += dt;
    m_updates += 1;
}

void AIViewComponent::UpdateHitFlash(float dt) {
    m_timeSinceHit += dt;
    // Only the UFO boss and the mothership family flash.
    if (!Is(ObjectTypeId::kAIBossFlyUFO) && !In(TypeFamily::kMothership)) {
        return;
    }
    AIViewProcess* const ai = Process();
    UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
    if (look == nullptr || owner == nullptr || !look->HasGraphic(*owner)) {
        return;
    }
    const f32 t = m_timeSinceHit;
    const f32 c = m_hitCooldown;
    // The flash is on during the first and last thirds of the cooldown and off between. With c =
    // 0.201 it is on to 0.067, off to 0.134, and on again until 0.201. The default m_timeSinceHit
    // equals c, so the flash starts off.
    const bool on = (t <= c * 0.33333334f || t >= c * 0.6666667f) && t < c;
    look->SetRenderRed(*owner, on);
    look->SetHdrMultiplier(*owner, on ? 2.0f : 1.0f);
}

void AIViewComponent::UpdateDistanceRules() {
    if (m_target == nullptr || owner == nullptr) {
        return;
    }
    const f32 d2 = (m_target->position - owner->position).LengthSquared();
    // These states and kinds are exempt from the distance-based speed and from expiry at
    // kUnitReach.
    const bool contains = [&] {
        return InState(STATE_GRABBED) || InState(STATE_TANK_DROPPED) ||
               InState(STATE_MEDIUM_UFO_ENTRY) || In(TypeFamily::kAnyBoss) ||
               In(TypeFamily::kCitizen) || Is(ObjectTypeId::kAIFlyTransport) ||
               Is(ObjectTypeId::kAIFlyUFOChild);
    }();
    if (!contains) {
        const f32 r = In(TypeFamily::kGroundTank) ? 200.0f : 250.0f;
        // Speed steps with squared distance: with r = 250, a distance of 300 gives ceil(1.44) = 2
        // × base, any distance up to 250 gives 1×, and 0 gives a standstill.
        m_speed = static_cast<f32>(std::ceil(static_cast<double>(d2) / (r * r)) * m_baseSpeed);
        if (d2 > AIViewProcess::kUnitReach * AIViewProcess::kUnitReach) {
            m_expired = true;
        }
    }
    if (In(TypeFamily::kCitizen)) {
        AIViewProcess* const ai = Process();
        // Citizens have their own reach, which depends on tutorial mode.
        const f32 limit = AIViewProcess::CitizenReach(ai != nullptr && ai->m_tutorial);
        if (d2 > limit * limit) {
            m_expired = true;
        }
    }
}

void AIViewComponent::TakeDamage(i32 amount) {
    AIViewProcess* const ai = Process();
    const bool shielded = ai != nullptr && ai->m_ufoShield;
    // Grabbed units, the mothership base and BFG, and the UFO boss and its children under shield
    // take no damage.
    if (InState(STATE_GRABBED) || Is(ObjectTypeId::kAIBossFlyMothershipBase) ||
        Is(ObjectTypeId::kAIBossFlyMothershipBFG) ||
        (shielded && (Is(ObjectTypeId::kAIBossFlyUFO) || Is(ObjectTypeId::kAIFlyUFOChild)))) {
        return;
    }
    UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
    // Hits within the cooldown change nothing, but the death check below still runs.
    if (m_timeSinceHit > m_hitCooldown) {
        m_health -= amount;
        m_timeSinceHit = 0.0f;
        if (look != nullptr && owner != nullptr && look->HasGraphic(*owner) &&
            !Is(ObjectTypeId::kAIBossFlyUFO)) {
            // A unit without health to speak of animates at full hurry.
            const f32 ratio = m_maxHealth > 0 ? static_cast<f32>(m_health) / m_maxHealth : 0.0f;
            // Health at half of max gives max(1.5, 1) = 1.5; 80% gives 1; no health gives 3.
            look->SetAnimationSpeedAll(*owner, std::max(3.0f * (1.0f - ratio), 1.0f));
        }
    }
    // Health of exactly 0 still counts as alive.
    if (m_health >= 0) {
        return;
    }
    // The UFO boss and Flythra enter their death state once. A Flythra hit again while already
    // dying falls through to the last branch and expires.
    if (Is(ObjectTypeId::kAIBossFlyUFO) && !m_expired && !InState(STATE_UFO_DIE)) {
        ToggleDeathLook();
        ChangeTo(STATE_UFO_DIE);
    } else if (Is(ObjectTypeId::kAIBossFlyFlythra) && !m_expired && !InState(STATE_FLYTHRA_DIE)) {
        ToggleDeathLook();
        ChangeTo(STATE_FLYTHRA_DIE);
    } else if (!Is(ObjectTypeId::kAIBossFlyMothershipBase) && !Is(ObjectTypeId::kAIBossFlyUFO)) {
        Expire();
    }
}

void AIViewComponent::ToggleDeathLook() {
    AIViewProcess* const ai = Process();
    UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
    if (look == nullptr || owner == nullptr || !look->HasGraphic(*owner)) {
        return;
    }
    // Each call flips red and switches the HDR multiplier between 1 and 2.
    look->SetRenderRed(*owner, !look->RenderRed(*owner));
    look->SetHdrMultiplier(*owner, look->HdrMultiplier(*owner) > 1.0f ? 1.0f : 2.0f);
}

void AIViewComponent::Expire() {
    if (InState(STATE_GRABBED) || Is(ObjectTypeId::kAIBossFlyUFO)) {
        return;
    }
    m_expired = true;
}

void AIViewComponent::RemoveLaserBeams() {
    if (m_stateMachine == nullptr) {
        return;
    }
    // Each beam gets a graphics deletion and a level deletion. A record without a beam object
    // sends a default start and no graphic.
    for (const BeamRecord& beam : m_stateMachine->m_beams) {
        LaserBeamInfo info;
        info.m_end = beam.m_end;
        if (beam.m_beam != nullptr) {
            info.m_start = beam.m_beam->position;
            info.m_beam = beam.m_beam->GetComponent(ComponentType::Graphic);
        }
        MessageOf<MSG_GRAPHICS_LASER_BEAM_DELETION> graphic(info);
        SendMessage(&graphic, HANDLER_GRAPHICS_PROCESS);
        MessageOf<MSG_LEVEL_DELETE_OBJECT> object(beam.m_beam);
        SendMessage(&object, HANDLER_LEVEL_STATE);
    }
    // Cleared after sending, so each beam is deleted once.
    m_stateMachine->m_beams.clear();
}
