/*
 * Runs the flying enemies' AI states (medium UFO, UFO boss and its children, Flythra), each a
 * pooled state the machine switches by id. A spawn state waits through EntryWait, an entry state
 * descends to fighting height, and then seek, attack and retreat hand over by comparing the
 * squared target distance with the unit's range plus or minus fixed margins. Both boss die states
 * run DeathSequence, which fades, flashes and bursts the boss before expiring it. The children
 * take their ring angles from g_ufo_family, which ResetUfoFamily clears, and effects that must
 * outlive a unit go through the AI process's router.
 */
#include "ai/ufo_states.h"

#include <cmath>
#include <string>
#include <vector>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/laser_weapons.h"
#include "ai/state.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/quaternion.h"
#include "game/radial_force.h"
#include "platform/system/log.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
// Consecutive children are placed this far apart around the boss, so kUfoChildren of them close
// one full turn.
constexpr f32 kRingStep = 2.0f * kPi / static_cast<f32>(kUfoChildren);
// A child's spawn flight lasts this long.
constexpr f32 kChildFlight = kPi / 6.0f;
// The boss leaves for its seek this long after releasing its children at the latest.
constexpr f32 kChildrenWait = 5.0f;
// The camera shakes and blurs while a boss comes in, until the value 1 ends it.
constexpr f32 kEntryEffect = 100.0f;

// Shared by every child state: spawn and orbit angles advance here per child, and the boss's
// spawn-children state zeroes the timer and attack count on entry.
UfoFamily g_ufo_family;

f32 Squared(f32 v) {
    return v * v;
}

// The process's router carries the screen effects, and the messages that must outlive the
// unit (the unit's own router goes, with its queue, when the unit is removed).
void SendFromProcess(State& state, BaseMessage& message, u32 to, f32 delay = 0.0f) {
    // Without a unit or a process the message is silently dropped.
    AIViewComponent* const unit = state.Unit();
    AIViewProcess* const ai = unit != nullptr ? unit->Process() : nullptr;
    if (ai != nullptr) {
        ai->SendMessage(&message, to, delay);
    }
}

// The message id is a template argument, so one helper sends any single-value graphics message,
// such as shake or blur strength.
template <u32 Id> void ScreenEffect(State& state, f32 value) {
    MessageOf<Id> message(value);
    SendFromProcess(state, message, HANDLER_GRAPHICS_PROCESS);
}

void MoveTo(GameObject& object, const Vector& at) {
    object.SetPosition(at);
}

// Sets the position directly instead of moving through physics, lowering world y by the given
// amount.
void Sink(GameObject& object, f32 by) {
    MoveTo(object, object.position - Vector(0.0f, by, 0.0f));
}

// The share of its health a unit has left; a unit without health counts as whole.
f32 HealthFraction(const AIViewComponent& unit) {
    // For example 30 of 120 health gives 0.25; a maximum of zero or less returns 1 and avoids
    // dividing by zero.
    return unit.m_maxHealth > 0 ? static_cast<f32>(unit.m_health) / unit.m_maxHealth : 1.0f;
}

// Advances the state's beam timer and fires a beam once it has passed the interval.
void BeamEvery(State& state, float dt, f32 interval, f32 spreadBase) {
    // The comparison is strict, so a timer exactly at the interval waits one more update; the
    // timer is not reset here.
    state.m_beam_timer += dt;
    if (state.m_beam_timer > interval) {
        FireLaserBeam(state, interval, spreadBase);
    }
}

void ClearShield(State& state) {
    AIViewComponent* const unit = state.Unit();
    // The flag is held by the process, not the unit; the boss's seek, attack and retreat states
    // all clear it on entry.
    if (AIViewProcess* const ai = unit != nullptr ? unit->Process() : nullptr) {
        ai->m_ufoShield = false;
    }
}

void TurnCollisionsOn(State& state) {
    // Called when a flyer is ready to fight: after the UFO boss's wait and at the end of the
    // medium UFO's descent.
    if (GameObject* const self = state.Self()) {
        FlyersOf(state).SetCollisionEnabled(*self, true);
    }
}

// The short wait every flyer makes before its entry: the time since it began, then one
// switch to the entry state.
class EntryWait {
  public:
    EntryWait(f32 length, i32 entry) : m_length(length), m_entry(entry) {}

    // Resets the clock; owning states call it from their Enter so each visit waits the full
    // length.
    void Enter() { m_elapsed = 0.0f; }
    // True on each update past the wait, after asking for the switch.
    bool Update(State& state, float dt) {
        // Example with length 0.5 and dt 0.2: elapsed reaches 0.2, 0.4, then 0.6, so the third
        // update asks for the switch.
        m_elapsed += dt;
        if (m_elapsed <= m_length) {
            return false;
        }
        state.SwitchTo(m_entry);
        return true;
    }

  private:
    f32 m_length;
    i32 m_entry;
    f32 m_elapsed = 0.0f;
};

// --- medium UFO ----------------------------------------------------------------------------

class MediumUFOSpawn_State : public PooledState<MediumUFOSpawn_State> {
  public:
    void Enter() override {
        Unit()->m_arrivalNotify = false;
        m_wait.Enter();
    }
    void Update(float dt) override { m_wait.Update(*this, dt); }

  private:
    EntryWait m_wait{0.5f, STATE_MEDIUM_UFO_ENTRY};
};

// Sinks from the sky to its fighting height; only then can it be hit.
class MediumUFOEntry_State : public PooledState<MediumUFOEntry_State> {
  public:
    void Update(float dt) override {
        GameObject* const self = Self();
        AIViewProcess* const ai = Unit()->Process();
        const bool endless = ai != nullptr && ai->m_endlessMode;
        const f32 y = self->position.y;
        // Endless mode stops at 75, higher than the usual 67; any height at or below 67 ends the
        // descent in both modes.
        if ((y <= 75.0f && endless) || y <= 67.0f) {
            SwitchTo(STATE_MEDIUM_UFO_ATTACK);
            // The return skips the waypoint aim and the sink, so the unit is not lowered below the
            // height that ended the descent.
            TurnCollisionsOn(*this);
            return;
        }
        AimWaypoint();
        Sink(*self, 40.0f * dt);
    }
};

class MediumUFOSeek_State : public PooledState<MediumUFOSeek_State> {
  public:
    void Enter() override {
        BeginSeek();
        m_shootAnimPlayed = false;
        Unit()->m_weaponTimer = 0.0f;
        m_pulse_timer = 0.0f;
    }
    void Update(float) override {
        FireLaserPulse(*this, m_pulse_timer);
        AimWaypoint();
    }

  private:
    f32 m_pulse_timer = 0.0f;
};

// Its pulse timer carries over from one visit to the next.
class MediumUFOAttack_State : public PooledState<MediumUFOAttack_State> {
  public:
    void Enter() override {
        AdvanceMode();
        Unit()->m_weaponTimer = 0.0f;
    }
    void Update(float dt) override {
        FireLaserPulse(*this, m_pulse_timer);
        TurnTowardTarget(dt);
        const f32 d = TargetDistanceSquared();
        const f32 range = Unit()->m_range;
        // Hysteresis band: with range 150 it retreats inside 80, seeks beyond 190 and keeps
        // attacking between; squares avoid a square root.
        if (d < Squared(range - 70.0f)) {
            SwitchTo(STATE_MEDIUM_UFO_RETREAT);
        } else if (d > Squared(range + 40.0f)) {
            SwitchTo(STATE_MEDIUM_UFO_SEEK);
        }
    }

  private:
    f32 m_pulse_timer = 0.0f;
};

class MediumUFORetreat_State : public PooledState<MediumUFORetreat_State> {
  public:
    void Enter() override {
        RetreatMode();
        ClearWaypoints();
        m_shootAnimPlayed = false;
        Unit()->m_weaponTimer = 0.0f;
        m_pulse_timer = 0.0f;
    }
    void Update(float) override {
        FireLaserPulse(*this, m_pulse_timer);
        // Measured over the ground: a UFO straight above the robot keeps backing off.
        Vector d = Target()->position - Self()->position;
        d.y = 0.0f;
        // Returns to attack at the same range − 70 margin that sends Attack here, so the two
        // states meet at one threshold.
        if (d.LengthSquared() > Squared(Unit()->m_range - 70.0f)) {
            SwitchTo(STATE_MEDIUM_UFO_ATTACK);
        } else {
            AimWaypoint();
        }
    }

  private:
    f32 m_pulse_timer = 0.0f;
};

// --- the bosses' deaths --------------------------------------------------------------------

struct DeathLook {
    // Whether the burst stops building spawns and briefly raises building damage.
    bool m_building_messages;
    f32 m_shake;
    std::vector<float> m_exposure;
    // True for a widening ring of twenty delayed pushes, false for one strong push at once.
    bool m_shock_wave;
};

// The UFO boss bursts with building messages and the shock wave; the Flythra boss with neither.
const DeathLook kUfoDeath{true, 11.95f, {6.0f, 1.8f, 8.0f, 1.0f}, true};
const DeathLook kFlythraDeath{false, 12.0f, {7.0f, 1.8f, 8.0f, 1.0f}, false};

// The boss fades, glows red brighter and brighter, and once its last beam has ended bursts
// with a push through the city; the unit is removed afterwards.
class DeathSequence {
  public:
    explicit DeathSequence(const DeathLook& look) : m_look(look) {}

    // Every child still flying with the boss goes with it; a held one stays in the hand. The
    // boss's bones start their turn to the dying pose (the UFO boss's graphic has one).
    void Enter(State& state) {
        // Children without an AI component are skipped; one of the boss's own type is kept along
        // with grabbed ones.
        for (GameObject* child : state.Self()->childObjects) {
            auto* const unit =
                child != nullptr
                    ? static_cast<AIViewComponent*>(child->GetComponent(ComponentType::AIView))
                    : nullptr;
            if (unit != nullptr && !unit->InState(STATE_GRABBED) &&
                !unit->Is(ObjectTypeId::kAIBossFlyUFO)) {
                unit->m_expired = true;
            }
        }
        AIViewProcess* const ai = state.Unit()->Process();
        if (UnitLook* const look = ai != nullptr ? ai->Look() : nullptr) {
            look->ResetAnimationPose(*state.Self());
        }
    }
    void Update(State& state, float dt) {
        AdvanceLaserBeams(state, dt);
        Flash(state);
        m_time += dt;
        // Both conditions are needed: five seconds for the flash to finish and no beam left in the
        // machine; m_done keeps the burst to one even if updates continue after expiry.
        if (m_time > 5.0f && state.m_machine->m_beams.empty() && !m_done) {
            m_done = true;
            Burst(state);
            state.Unit()->m_expired = true;
        }
    }

  private:
    void Flash(State& state) const {
        AIViewProcess* const ai = state.Unit()->Process();
        UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
        GameObject* const self = state.Self();
        if (look == nullptr || !look->HasGraphic(*self)) {
            return;
        }
        // Worked values: at 1.15 s the multiplier is 0.5 and at 2.3 s it is 0; from then it
        // renders red and climbs by 5 a second, 5 at 3.3 s and 13.5 at 5 s.
        if (m_time <= 2.3f) {
            look->SetHdrMultiplier(*self, (2.3f - m_time) / 2.3f);
        } else if (m_time <= 5.0f) {
            look->SetRenderRed(*self, true);
            look->SetHdrMultiplier(*self, (m_time - 2.3f) * 5.0f);
        }
    }
    void Burst(State& state) const {
        AIViewComponent* const unit = state.Unit();
        const Vector at = state.Self()->position;
        if (m_look.m_building_messages) {
            // The stop goes through the unit's own router; the raise and the restore three seconds
            // later go through the process, whose router outlives the unit.
            MessageOf<MSG_BUILDING_STOP_SPAWNING> stop;
            unit->SendMessage(&stop, HANDLER_BUILDING_PROCESS);
            MessageOf<MSG_BUILDING_DAMAGE_MULTIPLIER> raise(100.0f);
            SendFromProcess(state, raise, HANDLER_BUILDING_PROCESS);
            MessageOf<MSG_BUILDING_DAMAGE_MULTIPLIER> restore(1.0f);
            SendFromProcess(state, restore, HANDLER_BUILDING_PROCESS, 3.0f);
        }
        for (int i = 0; i < 6; ++i) {
            for (const char* name : {"BossExplosion1", "BossExplosion2"}) {
                MessageOf<MSG_CREATE_PARTICLE_SYSTEM> create(ParticleSystemInfo{at, name});
                SendFromProcess(state, create, HANDLER_GRAPHICS_PROCESS);
            }
        }
        ScreenEffect<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(state, m_look.m_shake);
        MessageOf<MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE> exposure(m_look.m_exposure);
        SendFromProcess(state, exposure, HANDLER_GRAPHICS_PROCESS);
        if (m_look.m_shock_wave) {
            // A ring that widens over four seconds, strongest at two.
            for (int step = 0; step < 20; ++step) {
                // k runs 0 to 3.8 in 0.2 steps and is also each push's delay: step 0 sends 100 and
                // 200 at once, step 10 sends 400 and the peak 1500 at 2 s, step 19 sends 670 and
                // 330 at 3.8 s.
                const f32 k = 0.2f * static_cast<f32>(step);
                MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(
                    RadialForce(at, 100.0f + 150.0f * k, 1500.0f - 650.0f * std::fabs(k - 2.0f),
                                0.2f, 0, 0, RadialForce::kMassImpulse));
                SendFromProcess(state, push, HANDLER_PHYSX_PROCESS, k);
            }
        } else {
            MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(
                RadialForce(at, 400.0f, 4000.0f, 0.0f, 0, 0, RadialForce::kMassImpulse));
            SendFromProcess(state, push, HANDLER_PHYSX_PROCESS);
        }
    }

    const DeathLook& m_look;
    f32 m_time = 0.0f;
    bool m_done = false;
};

class UFODie_State : public PooledState<UFODie_State> {
  public:
    void Enter() override { m_death.Enter(*this); }
    void Update(float dt) override { m_death.Update(*this, dt); }

  private:
    DeathSequence m_death{kUfoDeath};
};

class FlythraDie_State : public PooledState<FlythraDie_State> {
  public:
    void Enter() override { m_death.Enter(*this); }
    void Update(float dt) override { m_death.Update(*this, dt); }

  private:
    DeathSequence m_death{kFlythraDeath};
};

// --- UFO boss --------------------------------------------------------------------------------

class UFOSpawn_State : public PooledState<UFOSpawn_State> {
  public:
    void Enter() override {
        Unit()->m_arrivalNotify = false;
        m_wait.Enter();
    }
    void Update(float dt) override {
        if (m_wait.Update(*this, dt)) {
            TurnCollisionsOn(*this);
        }
    }

  private:
    EntryWait m_wait{0.5f, STATE_UFO_ENTRY};
};

// Comes down sweeping beams under a shaking, blurred camera for at least 3.03 s.
class UFOEntry_State : public PooledState<UFOEntry_State> {
  public:
    void Enter() override {
        m_updates = 0;
        m_time = 0.0f;
        ScreenEffect<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*this, kEntryEffect);
    }
    void Update(float dt) override {
        ScreenEffect<MSG_GRAPHICS_MOTION_BLUR>(*this, kEntryEffect);
        ++m_updates;
        m_time += dt;
        BeamEvery(*this, dt, 0.32f, 50.0f);
        AdvanceLaserBeams(*this, dt);
        GameObject* const self = Self();
        const f32 y = self->position.y;
        // Stays while above 110 or before 3.03 s but sinks only above 108, so a boss already low
        // enough hovers until the time has passed; it sinks 25 units a second.
        if (y > 110.0f || m_time < 3.03f) {
            if (y > 108.0f) {
                Sink(*self, 25.0f * dt);
            }
            return;
        }
        SwitchTo(STATE_UFO_SPAWNCHILDREN);
        ScreenEffect<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*this, 1.0f);
        ScreenEffect<MSG_GRAPHICS_MOTION_BLUR>(*this, 1.0f);
    }
    // The range set on leaving feeds the boss's later thresholds: with 145, Attack retreats inside
    // 105 and seeks beyond 205, and Retreat backs off inside 105.
    void Exit() override { Unit()->m_range = 145.0f; }

  private:
    i32 m_updates = 0;
    f32 m_time = 0.0f;
};

// Holds still and releases its ring of children; leaves once none is still flying out, or
// after five seconds with the children it has.
class UFOSpawnChildren_State : public PooledState<UFOSpawnChildren_State> {
  public:
    void Enter() override {
        m_created = 0;
        m_time = 0.0f;
        g_ufo_family.m_children_timer = 0.0f;
        g_ufo_family.m_attack_count = 0;
    }
    void Update(float dt) override {
        AdvanceLaserBeams(*this, dt);
        GameObject* const self = Self();
        self->SetVelocity(Vector());
        m_time += dt;
        g_ufo_family.m_children_timer += dt;
        // Up to kUfoChildren attempts per update until the ring is full; an attempt that yields no
        // object is simply tried again on a later update.
        for (i32 attempt = 0; attempt < kUfoChildren && m_created < kUfoChildren; ++attempt) {
            CreateChild(*self);
        }
        // Checked before the full-ring test, so after five seconds the boss leaves even with
        // children still missing or flying out.
        if (g_ufo_family.m_children_timer > kChildrenWait) {
            SwitchTo(STATE_UFO_SEEK);
            return;
        }
        if (m_created < kUfoChildren) {
            return;
        }
        for (GameObject* child : self->childObjects) {
            auto* const unit =
                child != nullptr
                    ? static_cast<AIViewComponent*>(child->GetComponent(ComponentType::AIView))
                    : nullptr;
            if (unit != nullptr && unit->InState(STATE_UFOCHILD_SPAWN)) {
                return;
            }
        }
        SwitchTo(STATE_UFO_SEEK);
    }
    void Exit() override { Unit()->m_arrivalNotify = true; }

  private:
    void CreateChild(GameObject& self) {
        AIViewComponent* const unit = Unit();
        // Cleared before the send and read back right after it, so a child counts only if the
        // level's handler set it during that call; a null router skips the attempt.
        unit->m_createdObject = nullptr;
        if (unit->router == nullptr) {
            return;
        }
        MessageOf<MSG_LEVEL_CREATE_OBJECT> create(std::string(object_type::kAIFlyUFOChild));
        unit->SendMessage(&create, HANDLER_LEVEL_STATE);
        GameObject* const child = unit->m_createdObject;
        if (child == nullptr) {
            return;
        }
        child->SetScale(Vector(0.2f, 0.2f, 0.2f));
        child->NotifyComponents();
        // Linking both ways lets the child states find the boss through parentObject and the death
        // sequence reach the child through childObjects.
        child->parentObject = &self;
        self.childObjects.push_back(child);
        // The children share the boss's physics id, so its own pushes leave them alone.
        auto* const own = dynamic_cast<PhysXComponent*>(self.GetComponent(ComponentType::Physics));
        auto* const body =
            dynamic_cast<PhysXComponent*>(child->GetComponent(ComponentType::Physics));
        if (own != nullptr && body != nullptr) {
            body->SetId(own->GetId());
        }
        ++m_created;
    }

    i32 m_created = 0;
    f32 m_time = 0.0f;
};

class UFOSeek_State : public PooledState<UFOSeek_State> {
  public:
    void Enter() override {
        ClearShield(*this);
        BeginSeek();
        m_shootAnimPlayed = false;
        Unit()->m_weaponTimer = 0.0f;
    }
    void Update(float dt) override {
        AIViewComponent* const unit = Unit();
        // The interval shrinks with damage: 2 s at full health, 1.5 s at half, 1 s at none.
        BeamEvery(*this, dt, 2.0f - (1.0f - HealthFraction(*unit)), 40.0f);
        AdvanceLaserBeams(*this, dt);
        AimWaypoint();
        // Slow within 220 of the target, fast beyond; Exit puts back 55 so other states start
        // slow.
        unit->m_speed = TargetDistanceSquared() <= Squared(220.0f) ? 55.0f : 140.0f;
    }
    void Exit() override { Unit()->m_speed = 55.0f; }
};

class UFOAttack_State : public PooledState<UFOAttack_State> {
  public:
    void Enter() override {
        ClearShield(*this);
        AdvanceMode();
        Unit()->m_weaponTimer = 0.0f;
    }
    void Update(float dt) override {
        AIViewComponent* const unit = Unit();
        // 0.7 s at full health down to 0.4 s at none; half health gives 0.55 s.
        BeamEvery(*this, dt, 0.7f - (1.0f - HealthFraction(*unit)) * 0.3f, 20.0f);
        AdvanceLaserBeams(*this, dt);
        TurnTowardTarget(dt);
        const f32 d = TargetDistanceSquared();
        if (d < Squared(unit->m_range - 40.0f)) {
            SwitchTo(STATE_UFO_RETREAT);
        } else if (d > Squared(unit->m_range + 60.0f)) {
            SwitchTo(STATE_UFO_SEEK);
        }
    }
};

class UFORetreat_State : public PooledState<UFORetreat_State> {
  public:
    void Enter() override {
        ClearShield(*this);
        RetreatMode();
        ClearWaypoints();
        m_shootAnimPlayed = false;
        Unit()->m_weaponTimer = 0.0f;
    }
    void Update(float dt) override {
        AIViewComponent* const unit = Unit();
        // 1.8 s at full health down to 0.8 s at none.
        BeamEvery(*this, dt, 1.8f - (1.0f - HealthFraction(*unit)), 30.0f);
        AdvanceLaserBeams(*this, dt);
        // Keeps backing off while inside range − 40, the margin that sends Attack here.
        if (TargetDistanceSquared() < Squared(unit->m_range - 40.0f)) {
            AimWaypoint();
        } else {
            SwitchTo(STATE_UFO_ATTACK);
        }
    }
};

// --- child UFO -------------------------------------------------------------------------------

// The boss a child circles; a child whose boss has gone (it was held while the boss died)
// expires instead.
GameObject* ParentOrExpire(State& state) {
    GameObject* const parent = state.Self()->parentObject;
    if (parent == nullptr) {
        state.Unit()->m_expired = true;
    }
    return parent;
}

// Flies out of the boss on a dipping curve to its place in the ring.
class UFOChildSpawn_State : public PooledState<UFOChildSpawn_State> {
  public:
    void Enter() override {
        // Each entering child takes the next ring angle, so children spawn kRingStep apart in the
        // order they enter.
        m_angle = g_ufo_family.m_next_spawn_angle;
        g_ufo_family.m_next_spawn_angle += kRingStep;
    }
    void Update(float dt) override {
        GameObject* const parent = ParentOrExpire(*this);
        if (parent == nullptr) {
            return;
        }
        m_flight += dt;
        // u runs from 0 to 1 over π/6 ≈ 0.52 s; height 140u² − 180u + 105 starts at 105, dips to
        // about 47 at u ≈ 0.64 and ends at 65.
        const f32 u = m_flight / kChildFlight;
        MoveTo(*Self(), Vector(parent->position.x + u * 40.0f * std::cos(m_angle),
                               140.0f * u * u - 180.0f * u + 105.0f,
                               parent->position.z + 40.0f * std::sin(m_angle)));
        if (m_flight >= kChildFlight) {
            SwitchTo(STATE_UFOCHILD_ATTACK);
        }
    }

  private:
    f32 m_flight = 0.0f;
    f32 m_angle = 0.0f;
};

// Circles the boss a quarter turn a second and fires at a robot that comes close.
class UFOChildAttack_State : public PooledState<UFOChildAttack_State> {
  public:
    void Enter() override {
        // Counts children that reached the ring; the boss's spawn-children state zeroes it on
        // entry.
        ++g_ufo_family.m_attack_count;
        m_angle = g_ufo_family.m_next_orbit_angle;
        g_ufo_family.m_next_orbit_angle += kRingStep;
    }
    void Update(float dt) override {
        GameObject* const parent = ParentOrExpire(*this);
        if (parent == nullptr) {
            return;
        }
        // π/2 radians a second, one full orbit every 4 s, at radius 50 and a fixed height of 80.
        m_angle += kPi * dt * 0.5f;
        GameObject* const self = Self();
        MoveTo(*self, Vector(parent->position.x + 50.0f * std::cos(m_angle), 80.0f,
                             parent->position.z + 50.0f * std::sin(m_angle)));
        self->SetOrientation(Quaternion());
        if (TargetDistanceSquared() <= Squared(80.0f)) {
            FireLaserPulse(*this, m_pulse_timer);
        }
    }
    void Exit() override {
        // Every beam ends at once, with its end push.
        AdvanceLaserBeams(*this, 100.0f);
        RemoveLaserBeams(*this);
    }

  private:
    f32 m_angle = 0.0f;
    f32 m_pulse_timer = 0.0f;
};

// --- flying boss -----------------------------------------------------------------------------

class FlythraSpawn_State : public PooledState<FlythraSpawn_State> {
  public:
    void Enter() override {
        Unit()->m_movementOn = true;
        m_wait.Enter();
    }
    void Update(float dt) override {
        Unit()->m_arrivalNotify = false;
        // Blur is requested on each update of the wait, while the shake starts only with the
        // entry.
        ScreenEffect<MSG_GRAPHICS_MOTION_BLUR>(*this, kEntryEffect);
        m_wait.Update(*this, dt);
    }

  private:
    EntryWait m_wait{0.6f, STATE_FLYTHRA_ENTRY};
};

// Dives at where the robot stood when it began, beaming all the way down. The dive sinks a
// fixed step each update, so its length in time follows the frame rate.
class FlythraEntry_State : public PooledState<FlythraEntry_State> {
  public:
    void Enter() override {
        m_dive_point = Target()->position;
        ScreenEffect<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*this, kEntryEffect);
        const Vector& at = Self()->position;
        sys::Log() << "AI unit \"" << Self()->name << "\": dives at the robot from (" << at.x
                   << ", " << at.y << ", " << at.z << ")";
    }
    void Update(float dt) override {
        ScreenEffect<MSG_GRAPHICS_MOTION_BLUR>(*this, kEntryEffect);
        BeamEvery(*this, dt, 0.35f, 50.0f);
        AdvanceLaserBeams(*this, dt);
        GameObject* const self = Self();
        if (self->position.y >= 82.0f) {
            Vector dir = m_dive_point - self->position;
            dir.Normalize();
            // Physics moves it 130 units a second toward the dive point while its position drops 2
            // units per update: 120 a second at 60 updates a second, 60 at 30.
            self->MovePhysics(dir * 130.0f * dt);
            Sink(*self, 2.0f);
        }
        // Tested again after the move, so the same update that crosses 82 switches and ends the
        // shake and blur.
        if (self->position.y < 82.0f) {
            sys::Log() << "AI unit \"" << self->name << "\": comes down to fight at ("
                       << self->position.x << ", " << self->position.y << ", " << self->position.z
                       << ")";
            SwitchTo(STATE_FLYTHRA_SEEK);
            ScreenEffect<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*this, 1.0f);
            ScreenEffect<MSG_GRAPHICS_MOTION_BLUR>(*this, 1.0f);
        }
    }
    // With range 120, Attack retreats inside 135 and seeks beyond 190, and Retreat strikes within
    // 140 and holds within 150.
    void Exit() override { Unit()->m_range = 120.0f; }

  private:
    Vector m_dive_point;
};

class FlythraSeek_State : public PooledState<FlythraSeek_State> {
  public:
    void Enter() override {
        AdvanceMode();
        if (Target() != nullptr) {
            Unit()->m_waypoints.push_back(Target()->position);
        }
        m_shootAnimPlayed = false;
    }
    void Update(float dt) override {
        BeamEvery(*this, dt, 2.0f, 40.0f);
        AdvanceLaserBeams(*this, dt);
        AimWaypoint();
    }
};

class FlythraAttack_State : public PooledState<FlythraAttack_State> {
  public:
    void Enter() override {
        Unit()->m_reverse = 0;
        Unit()->m_arrivalNotify = false;
    }
    void Update(float dt) override {
        BeamEvery(*this, dt, 0.7f, 20.0f);
        AdvanceLaserBeams(*this, dt);
        TurnTowardTarget(dt);
        const f32 d = TargetDistanceSquared();
        const f32 range = Unit()->m_range;
        if (d <= Squared(range + 15.0f)) {
            SwitchTo(STATE_FLYTHRA_RETREAT);
        } else if (d > Squared(range + 70.0f)) {
            SwitchTo(STATE_FLYTHRA_SEEK);
        }
    }
};

// Close combat: holds still and rams a robot in front of it every 0.7 s.
class FlythraRetreat_State : public PooledState<FlythraRetreat_State> {
  public:
    static constexpr f32 kStrikeEvery = 0.7f;

    void Enter() override {
        RetreatMode();
        ClearWaypoints();
        m_shootAnimPlayed = false;
        Unit()->m_movementOn = false;
    }
    void Update(float dt) override {
        AdvanceLaserBeams(*this, dt);
        AIViewComponent* const unit = Unit();
        GameObject* const self = Self();
        GameObject* const robot = Target();
        const f32 d = TargetDistanceSquared();
        const f32 range = unit->m_range;
        const Vector facing = Facing();
        const Vector toRobot = robot->position - self->position;
        // A strike needs all three: within range + 20, the timer past 0.7 s and the robot in
        // front, where the facing's dot product with the offset is positive.
        if (d <= Squared(range + 20.0f) && unit->m_weaponTimer > kStrikeEvery &&
            facing.Dot(toRobot) > 0.0f) {
            unit->m_weaponTimer = 0.0f;
            // A 1-unit x nudge, then an impulse along the facing tilted up by 0.25 and scaled by
            // 425, and 7.5 damage through FlyersOf.
            robot->SetPosition(robot->position + Vector(1.0f, 0.0f, 0.0f));
            robot->MovePhysics((facing + Vector(0.0f, 0.25f, 0.0f)) * 425.0f);
            FlyersOf(*this).DamageRobot(*robot, 7.5f);
        }
        // Zeroed whenever it passes 0.7, struck or not, so a robot out of reach or behind at that
        // moment waits for the timer to pass 0.7 again.
        if (unit->m_weaponTimer > kStrikeEvery) {
            unit->m_weaponTimer = 0.0f;
        }
        if (d < Squared(range + 30.0f)) {
            AimWaypoint();
        } else {
            SwitchTo(STATE_FLYTHRA_ATTACK);
        }
    }
    void Exit() override { Unit()->m_movementOn = true; }
};

} // namespace

UfoFamily& TheUfoFamily() {
    return g_ufo_family;
}

void ResetUfoFamily() {
    // Replaces the shared instance with a default one, clearing the ring angles and counters.
    g_ufo_family = UfoFamily();
}

void RegisterFlyerStates() {
// Defined before the include so only the FLYER entries of the list expand to factory
// registrations; the include undefines it afterwards.
#define REGISTER_FLYER_STATE(id, cls) RegisterStateFactory(id, &MakeStateOf<cls>);
#include "ai/state_family_registration.h"
}
