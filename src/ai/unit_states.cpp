/*
 * Gives each AI unit kind (tank, helicopter, transport, truck, jeep, car, missile, citizen) and
 * the grabbed and thrown units their behaviour as PooledState subclasses, whose Enter, Update and
 * Exit act on the unit's AIViewComponent (waypoints, modes, timers, expiry flag) and move on by
 * state id through SwitchTo. Helpers in the anonymous namespace hold the steps several families
 * share: entering seek or retreat, firing within a reach, keeping a distance band and three-shot
 * bursts. The look, physics and audio services are fetched from the unit's AIViewProcess and
 * checked for null before use, so a unit runs on without them. Every random value comes from
 * crt::Rand, so the order and number of draws in each step decide what later draws return.
 * RegisterUnitStates registers a factory for each state named in the included registration header,
 * then the mothership and flyer families.
 */
#include "ai/unit_states.h"

#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/mothership_states.h"
#include "ai/state.h"
#include "ai/state_machine.h"
#include "ai/ufo_states.h"
#include "ai/unit_services.h"
#include "ai/unit_weapon.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/physics_body.h"
#include "core/quaternion.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"

namespace {

// Lets every distance test compare against TargetDistanceSquared without a square root; a reach of
// 160 becomes 25600.
f32 Squared(f32 v) {
    return v * v;
}

// --- steps the families share ----------------------------------------------------------------

// Heads for the robot with the shot flag down.
void EnterSeek(State& state) {
    state.BeginSeek();
    state.m_shootAnimPlayed = false;
}

// Backs off from the robot with no waypoints and the shot flag down.
void EnterRetreat(State& state) {
    state.RetreatMode();
    state.ClearWaypoints();
    state.m_shootAnimPlayed = false;
}

// The test is strict: with reach 160, a squared distance of 25599 fires and 25600 does not.
void FireWithin(State& state, f32 reach) {
    if (state.TargetDistanceSquared() < Squared(reach)) {
        state.Fire();
    }
}

// Keeps the unit in its band round its range: closer than range - inner retreats, farther
// than range + outer seeks.
void KeepRange(State& state, f32 inner, f32 outer, i32 retreat, i32 seek) {
    // With a range of 100, inner 20 and outer 10, the unit retreats below 80, seeks beyond 110 and
    // stays in its state between them.
    const f32 d = state.TargetDistanceSquared();
    const f32 range = state.Unit()->m_range;
    if (d < Squared(range - inner)) {
        state.SwitchTo(retreat);
    } else if (d > Squared(range + outer)) {
        state.SwitchTo(seek);
    }
}

// Turns back to attack once at least range - margin away (and lined up, when asked), else
// keeps driving off.
void RetreatUntilBack(State& state, f32 margin, bool linedUp, i32 attack) {
    // For the truck, with range 100 and margin 30, it turns back at 70 or more and only when lined
    // up; it retreated below 0 (range - 100), so the band between keeps it from switching every
    // frame.
    if (state.TargetDistanceSquared() >= Squared(state.Unit()->m_range - margin) &&
        (!linedUp || state.LinedUp())) {
        state.SwitchTo(attack);
    } else {
        state.AimWaypoint();
    }
}

// The retreat of the tank and the helicopter: firing all the while, back to attack 5 inside
// the range.
template <class X, i32 kAttack> class FiringRetreat : public PooledState<X> {
  public:
    void Enter() override { EnterRetreat(*this); }
    // Fires before the distance test, so the frame that switches back to attack still shoots; the
    // tank, for instance, retreats inside range - 20 and returns at range - 5.
    void Update(float) override {
        this->Fire();
        RetreatUntilBack(*this, 5.0f, false, kAttack);
    }
};

// --- tank --------------------------------------------------------------------------------

class TankSpawn_State : public PooledState<TankSpawn_State> {
  public:
    // Restarts the treads on the first update, then seeks at once.
    void Update(float) override {
        SetAnimationPaused("tred_rotation", false);
        SwitchTo(STATE_TANK_SEEK);
    }
};

class TankSeek_State : public PooledState<TankSeek_State> {
  public:
    void Enter() override { EnterSeek(*this); }
    void Update(float) override {
        FireWithin(*this, 160.0f);
        AimWaypoint();
    }
    // Every exit from seek pauses the particle emission, whichever state follows.
    void Exit() override { SetEmissionPaused(true); }
};

class TankAttack_State : public PooledState<TankAttack_State> {
  public:
    // The treads stop while the tank fights in place; Exit restarts them for whichever state
    // follows.
    void Enter() override {
        AdvanceMode();
        SetAnimationPaused("tred_rotation", true);
        m_shootAnimPlayed = false;
    }
    void Update(float dt) override {
        Fire();
        TurnTowardTarget(dt);
        // The band test comes last so the frame that switches still fires and turns.
        KeepRange(*this, 20.0f, 10.0f, STATE_TANK_RETREAT, STATE_TANK_SEEK);
    }
    void Exit() override { SetAnimationPaused("tred_rotation", false); }
};

class TankRetreat_State : public FiringRetreat<TankRetreat_State, STATE_TANK_ATTACK> {};

// Holds its place: never changes its waypoints.
class TankGuard_State : public PooledState<TankGuard_State> {
  public:
    void Enter() override {
        m_shootAnimPlayed = false;
        PauseLook();
    }
    void Update(float dt) override {
        // Without a target the guard neither fires nor turns.
        if (Target() == nullptr) {
            return;
        }
        FireWithin(*this, 110.0f);
        TurnTowardTarget(dt);
    }
    // A guard stands still from the moment its machine is built.
    void Attached() override {
        SetAnimationPaused("Shoot", true);
        SetAnimationPaused("tred_rotation", true);
    }

  private:
    void PauseLook() {
        Attached();
        SetEmissionPaused(true);
    }
};

class TankDropped_State : public PooledState<TankDropped_State> {
  public:
    // The carried tank does not drive while its transport holds or drops it; movement comes back
    // on Exit.
    void Enter() override { Unit()->m_movementOn = false; }
    void Exit() override { Unit()->m_movementOn = true; }
};

// --- helicopter ----------------------------------------------------------------------------

class HelicopterSpawn_State : public PooledState<HelicopterSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_HELICOPTER_SEEK); }
};

class HelicopterSeek_State : public PooledState<HelicopterSeek_State> {
  public:
    void Enter() override { EnterSeek(*this); }
    void Update(float) override {
        FireWithin(*this, 200.0f);
        AimWaypoint();
    }
};

class HelicopterAttack_State : public PooledState<HelicopterAttack_State> {
  public:
    void Enter() override { AdvanceMode(); }
    void Update(float dt) override {
        Fire();
        TurnTowardTarget(dt);
        KeepRange(*this, 15.0f, 25.0f, STATE_HELICOPTER_RETREAT, STATE_HELICOPTER_SEEK);
    }
};

class HelicopterRetreat_State
    : public FiringRetreat<HelicopterRetreat_State, STATE_HELICOPTER_ATTACK> {};

// --- transport -----------------------------------------------------------------------------

class TransportSpawn_State : public PooledState<TransportSpawn_State> {
  public:
    // Asks the level state to create the cargo and reads it back from m_createdObject; clearing
    // the field first means a send that creates nothing leaves it null and the spawn stops there.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        GameObject* const self = Self();
        unit->m_createdObject = nullptr;
        AIViewProcess* const ai = unit->Process();
        const bool endless = ai != nullptr && ai->m_endlessMode;
        if (unit->router != nullptr) {
            // Endless mode carries a plain ground tank; otherwise a swarm tank, which also gets
            // the objective marker below.
            MessageOf<MSG_LEVEL_CREATE_OBJECT> create(endless ? object_type::kAIGroundTank
                                                              : object_type::kAIGroundTankSwarm);
            unit->SendMessage(&create, HANDLER_LEVEL_STATE);
        }
        // Without a router no message is sent and the cargo stays null, so the transport flies
        // empty.
        GameObject* const cargo = unit->m_createdObject;
        if (cargo == nullptr || self == nullptr) {
            return;
        }
        // Starts the cargo 100 above the transport; components are notified only after the
        // position is set.
        cargo->SetPosition(self->position + Vector(0.0f, 100.0f, 0.0f));
        cargo->NotifyComponents();
        // Parent and child lists are linked both ways; seek reads childObjects.front() and the
        // drop reads back().
        cargo->parentObject = self;
        self->childObjects.push_back(cargo);
        if (ai != nullptr) {
            ai->Physics()->SetGravityEnabled(*cargo, true);
        }
        auto* const cargoUnit =
            static_cast<AIViewComponent*>(cargo->GetComponent(ComponentType::AIView));
        if (cargoUnit != nullptr) {
            cargoUnit->ChangeTo(STATE_TANK_DROPPED);
        }
        if (!endless && ai != nullptr && ai->Look() != nullptr) {
            ai->Look()->AddObjectiveMarker(*cargo);
        }
    }
    // The first update already moves on to seek.
    void Update(float) override { SwitchTo(STATE_TRANSPORT_SEEK); }
};

class TransportSeek_State : public PooledState<TransportSeek_State> {
  public:
    void Enter() override { EnterSeek(*this); }
    void Update(float) override {
        GameObject* const self = Self();
        // An empty child list sends the transport away; otherwise the cargo is held 10 below it
        // with the same orientation every frame.
        if (self->childObjects.empty()) {
            SwitchTo(STATE_TRANSPORT_RETREAT);
        } else {
            GameObject* const cargo = self->childObjects.front();
            cargo->SetPosition(self->position - Vector(0.0f, 10.0f, 0.0f));
            cargo->SetOrientation(self->orientation);
        }
        AimWaypoint();
    }
};

class TransportDrop_State : public PooledState<TransportDrop_State> {
  public:
    // Retreat never repositions children, so the cargo, woken and free on every axis, falls from
    // where it was let go.
    void Enter() override {
        AdvanceMode();
        GameObject* const self = Self();
        AIViewProcess* const ai = Unit()->Process();
        if (self->childObjects.empty() || ai == nullptr) {
            return;
        }
        // The cargo keeps its parent and its place among the children; it leaves its dropped
        // state when it lands.
        GameObject* const cargo = self->childObjects.back();
        ai->Physics()->LetFall(*cargo);
    }
    void Update(float) override { SwitchTo(STATE_TRANSPORT_RETREAT); }
};

// Flies to a far point away from the robot and is removed once behind it.
class TransportRetreat_State : public PooledState<TransportRetreat_State> {
  public:
    // Forward drive, no arrival notice and no old waypoints, then a single waypoint away from the
    // robot.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        unit->m_reverse = 0;
        unit->m_arrivalNotify = false;
        ClearWaypoints();
        m_shootAnimPlayed = false;
        AimAway();
    }
    void Update(float) override {
        const Vector diff = AimAway();
        GameObject* const target = Target();
        if (target == nullptr) {
            return;
        }
        // The robot's facing is the negated direction of its orientation.
        const Vector robotFacing = -Quaternion::GetDirection(target->orientation);
        // With robotFacing (0,0,1) and the transport at offset (0,0,-250): 62500 > 40000 and the
        // dot is -250, so the unit expires.
        if (diff.LengthSquared() > Squared(200.0f) && robotFacing.Dot(diff) < 0.0f) {
            Unit()->m_expired = true;
        }
    }

  private:
    // The waypoint lies on the line from the robot through the unit, 100 times the current offset
    // beyond it: 50 away puts it 5000 farther out; without a target nothing changes and a zero
    // vector is returned.
    Vector AimAway() {
        AIViewComponent* const unit = Unit();
        if (Target() == nullptr) {
            return Vector();
        }
        const Vector own = Self()->position;
        const Vector diff = own - Target()->position;
        unit->m_waypoints.clear();
        unit->m_waypoints.push_back(own + diff * 100.0f);
        return diff;
    }
};

// --- truck, jeep and car ---------------------------------------------------------------------

// Three shots a burst: the threshold steps on with each shot and starts over, with the
// weapon timer, past its limit.
struct Burst {
    // The threshold a burst starts from, set again by Reset and after the last shot.
    f32 start;
    f32 step;
    // The threshold past which the burst ends and the weapon timer is set back to 0.
    f32 limit;
    // Whether a threshold equal to limit also ends the burst.
    bool limitInclusive;
    // The weapon timer must exceed this for the next shot.
    f32 threshold;

    void Reset() { threshold = start; }
    // Shoots at most once per call; the threshold stepping up is what spaces the shots out.
    void Run(State& state, bool* shotFlag) {
        AIViewComponent* const unit = state.Unit();
        if (!(threshold < unit->m_weaponTimer)) {
            return;
        }
        FireUnitWeapon(shotFlag, &state, &unit->m_weaponTimer);
        threshold += step;
        if (limitInclusive ? threshold >= limit : threshold > limit) {
            threshold = start;
            unit->m_weaponTimer = 0.0f;
        }
    }
};

// Shots past 5.5, 6.5 and 7.5; the threshold then reaches 8.5, which the inclusive test counts, so
// it is three shots.
Burst TruckBurst() {
    return {5.5f, 1.0f, 8.5f, true, 5.5f};
}
// Shots past 3.0, 3.185 and 3.37; the threshold then reaches 3.555 > 3.4625, so it is three shots.
Burst JeepBurst() {
    return {3.0f, 0.185f, 3.4625f, false, 3.0f};
}

class TruckSpawn_State : public PooledState<TruckSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_TRUCK_SEEK); }
};

class TruckSeek_State : public PooledState<TruckSeek_State> {
  public:
    void Enter() override { EnterSeek(*this); }
    // The truck does not fire while seeking.
    void Update(float) override { AimWaypoint(); }
    void Exit() override { SetEmissionPaused(true); }
};

class TruckAttack_State : public PooledState<TruckAttack_State> {
  public:
    // Each attack starts a fresh burst with the weapon timer at 0.
    void Enter() override {
        AdvanceMode();
        m_burst.Reset();
        Unit()->m_weaponTimer = 0.0f;
        m_shootAnimPlayed = false;
    }
    void Update(float) override {
        // Losing the line breaks off the attack before any shot this frame.
        if (!LinedUp()) {
            SwitchTo(STATE_TRUCK_RETREAT);
            return;
        }
        m_burst.Run(*this, &m_shootAnimPlayed);
        KeepRange(*this, 100.0f, 10.0f, STATE_TRUCK_RETREAT, STATE_TRUCK_SEEK);
    }

  private:
    Burst m_burst = TruckBurst();
};

class TruckRetreat_State : public PooledState<TruckRetreat_State> {
  public:
    void Enter() override { EnterRetreat(*this); }
    void Update(float) override { RetreatUntilBack(*this, 30.0f, true, STATE_TRUCK_ATTACK); }
};

class JeepSpawn_State : public PooledState<JeepSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_JEEP_SEEK); }
};

// The jeep states fire with a shot flag of their own.
class JeepSeek_State : public PooledState<JeepSeek_State> {
  public:
    // Uses BeginSeek and the jeep's own flag instead of EnterSeek.
    void Enter() override {
        BeginSeek();
        m_jeep_shot = false;
    }
    void Update(float) override {
        // Bursts start once the robot is within range + 25, ahead of the attack band.
        if (TargetDistanceSquared() < Squared(Unit()->m_range + 25.0f)) {
            m_burst.Run(*this, &m_jeep_shot);
        }
        AimWaypoint();
    }
    void Exit() override { SetEmissionPaused(true); }

  private:
    Burst m_burst = JeepBurst();
    bool m_jeep_shot = false;
};

class JeepAttack_State : public PooledState<JeepAttack_State> {
  public:
    void Enter() override {
        AdvanceMode();
        m_burst.Reset();
        m_jeep_shot = false;
        Unit()->m_weaponTimer = 0.0f;
    }
    void Update(float) override {
        m_burst.Run(*this, &m_jeep_shot);
        KeepRange(*this, 60.0f, 10.0f, STATE_JEEP_RETREAT, STATE_JEEP_SEEK);
    }

  private:
    Burst m_burst = JeepBurst();
    bool m_jeep_shot = false;
};

class JeepRetreat_State : public PooledState<JeepRetreat_State> {
  public:
    // The jeep keeps shooting its bursts while it backs off; burst and timer start over here.
    void Enter() override {
        RetreatMode();
        ClearWaypoints();
        m_jeep_shot = false;
        Unit()->m_weaponTimer = 0.0f;
        m_burst.Reset();
    }
    void Update(float) override {
        m_burst.Run(*this, &m_jeep_shot);
        RetreatUntilBack(*this, 30.0f, true, STATE_JEEP_ATTACK);
    }

  private:
    Burst m_burst = JeepBurst();
    bool m_jeep_shot = false;
};

// A loop of four corners from the unit's place by its facing, or its place alone when it
// faces no axis. Ahead along z the sides are a and b of the given step, once or twice; along
// x the car's sides are one step, the cardboard citizen's b then a.
enum class LoopKind { Car, Cardboard };

// The first waypoint is the unit's own place and three corners follow. For a car facing +z with a
// = 120 and b = 60, the corners are w0 + (0,0,60), w0 + (-120,0,60) and w0 + (-120,0,0).
void BuildLoop(State& state, f32 unitStep, LoopKind kind) {
    AIViewComponent* const unit = state.Unit();
    const Vector w0 = state.Self()->position;
    const Vector f = state.Facing().Normalize();
    unit->m_waypoints.clear();
    unit->m_waypoints.push_back(w0);
    // z is tested before x, so a facing past 0.7 on both axes takes a z loop; at 0.7 or less on
    // both, only w0 is left.
    const bool alongZ = f.z < -0.7f || f.z > 0.7f;
    const bool alongX = f.x < -0.7f || f.x > 0.7f;
    f32 a = unitStep;
    f32 b = unitStep;
    // Three draws here, the first thrown away, each side becoming 1 or 2 steps; a car facing along
    // x makes one draw and keeps both sides at one step.
    if (alongZ || (alongX && kind == LoopKind::Cardboard)) {
        (void)crt::Rand();
        a = static_cast<f32>(crt::Rand() % 2 + 1) * unitStep;
        b = static_cast<f32>(crt::Rand() % 2 + 1) * unitStep;
    } else if (alongX) {
        (void)crt::Rand();
    }
    Vector w1;
    Vector w2;
    Vector w3;
    if (f.z < -0.7f) {
        w1 = w0 + Vector(0.0f, 0.0f, -b);
        w2 = w1 + Vector(a, 0.0f, 0.0f);
        w3 = w2 + Vector(0.0f, 0.0f, b);
    } else if (f.z > 0.7f) {
        w1 = w0 + Vector(0.0f, 0.0f, b);
        w2 = w1 + Vector(-a, 0.0f, 0.0f);
        w3 = w2 + Vector(0.0f, 0.0f, -b);
    } else if (f.x < -0.7f) {
        w1 = w0 + Vector(-b, 0.0f, 0.0f);
        w2 = w1 + Vector(0.0f, 0.0f, a);
        w3 = w2 + Vector(b, 0.0f, 0.0f);
    } else if (f.x > 0.7f) {
        w1 = w0 + Vector(b, 0.0f, 0.0f);
        w2 = w1 + Vector(0.0f, 0.0f, -a);
        w3 = w2 + Vector(-b, 0.0f, 0.0f);
    } else {
        return;
    }
    unit->m_waypoints.push_back(w1);
    unit->m_waypoints.push_back(w2);
    unit->m_waypoints.push_back(w3);
}

// Expires the unit once the robot is farther than limit.
void ExpireBeyond(State& state, f32 limit) {
    // Expiry needs the robot strictly beyond limit.
    if (state.TargetDistanceSquared() > limit * limit) {
        state.Unit()->m_expired = true;
    }
}

class Car_Spawn_State : public PooledState<Car_Spawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_CAR_TRACK); }
};

class Car_Track_State : public PooledState<Car_Track_State> {
  public:
    // The car's loop uses 60 as its step.
    void Enter() override { BuildLoop(*this, 60.0f, LoopKind::Car); }
    void Update(float) override { ExpireBeyond(*this, AIViewProcess::kCarReach); }
};

// --- missile -------------------------------------------------------------------------------

class MissileSpawn_State : public PooledState<MissileSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_MISSILE_SEEK); }
};

class MissileSeek_State : public PooledState<MissileSeek_State> {
  public:
    // Both vectors are unit length, so |w + f|² < 1 means 2 + 2cos < 1, i.e. the waypoint lies
    // more than 120 degrees off the nose; one straight behind gives 0 and loops.
    void Update(float) override {
        AIViewComponent* const unit = Unit();
        if (!unit->m_waypoints.empty()) {
            const Vector w = (unit->m_waypoints.front() - Self()->position).Normalize();
            const Vector f = Facing().Normalize();
            if ((w + f).LengthSquared() < f.LengthSquared()) {
                SwitchTo(STATE_MISSILE_LOOPBACK);
                return;
            }
        }
        AimWaypoint();
    }
};

// Flies on for a loop: the waypoint lies 60 ahead of the nose.
class MissileLoop_State : public PooledState<MissileLoop_State> {
  public:
    // The waypoint is set once on Enter and no Update changes it.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        unit->m_waypoints.clear();
        unit->m_waypoints.push_back(Self()->position + Facing().Normalize() * 60.0f);
    }
};

// The explosion and removal happen outside the state.
class MissileExplode_State : public PooledState<MissileExplode_State> {};

// --- citizens --------------------------------------------------------------------------------

class CitizenSpawn_State : public PooledState<CitizenSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_CITIZEN_CALM); }
};

// Walks by itself toward a goal drawn ahead each frame.
class CitizenCalm_State : public PooledState<CitizenCalm_State> {
  public:
    // The goal is reset on each Update; the start is what the walk notice measures from.
    void Enter() override {
        m_goal = Self()->position + Facing().Normalize() * 8.0f;
        m_start = Self()->position;
        m_walk_told = false;
    }
    void Update(float dt) override {
        AIViewComponent* const unit = Unit();
        GameObject* const self = Self();
        // Told once a citizen has strolled off from where it calmed down, for runs to follow.
        if (!m_walk_told && (self->position - m_start).LengthSquared() > kWalkToldSq) {
            m_walk_told = true;
            sys::Log() << "AI unit \"" << self->name << "\": walks from (" << m_start.x << ", "
                       << m_start.z << ") to (" << self->position.x << ", " << self->position.z
                       << ")";
        }
        const Vector f = Facing().Normalize();
        // Offsets from -15 to 14 on each axis, added to a point 18 ahead.
        const f32 rx = static_cast<f32>(crt::Rand() % 30 - 15);
        const f32 rz = static_cast<f32>(crt::Rand() % 30 - 15);
        m_goal = self->position + f * 18.0f + Vector(rx, 0.0f, rz);
        // The value TurnToward returns scales the step, together with speed and dt.
        const f32 c = TurnToward(m_goal - self->position, dt);
        const Vector turned = Facing().Normalize();
        // Without a PhysicsBody as the physics component the citizen turns but does not move.
        if (auto* body = dynamic_cast<PhysicsBody*>(self->GetComponent(ComponentType::Physics))) {
            body->Move(turned * c * unit->m_speed * dt);
        }
        ExpireBeyond(*this, 525.0f);
    }

  private:
    static constexpr f32 kWalkToldSq = 25.0f;
    Vector m_goal;
    Vector m_start;
    bool m_walk_told = false;
};

class CitizenPanic_State : public PooledState<CitizenPanic_State> {
  public:
    // Speed grows by 40 on each Enter and nothing here takes it back; with no look or no graphic
    // the citizen still speeds up but gets no glow, sound or flames.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        GameObject* const self = Self();
        unit->m_speed += 40.0f;
        AIViewProcess* const ai = unit->Process();
        UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
        if (look == nullptr || !look->HasGraphic(*self)) {
            return;
        }
        look->SetHdrMultiplier(*self, 8.0f);
        // The sound's number is drawn between creating the systems and adding them.
        const std::string path = asset_path::CitizenFireSound(crt::Rand() % 2 + 1);
        if (UnitAudio* const audio = ai->Audio()) {
            if (SoundInstance* const instance = audio->PlayerInstance(*self, path)) {
                audio->Play(instance, 0.65f, false);
            }
        }
        look->AddParticleSystems(*self, {"CitizenFlame", "CitizenSmoke", "CitizenIgnite"});
    }
    void Update(float dt) override {
        AIViewComponent* const unit = Unit();
        AIViewProcess* const ai = unit->Process();
        UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
        if (look != nullptr && look->HasGraphic(*Self())) {
            // The glow set to 8 on Enter drops to 1 on the first update and climbs with panic
            // time.
            look->SetHdrMultiplier(*Self(), m_panic_time + 1.0f);
        }
        // The test comes before the increment, so expiry shows on the first update after the time
        // has passed 6.
        if (m_panic_time > 6.0f) {
            unit->m_expired = true;
        }
        m_panic_time += dt;
    }

  private:
    f32 m_panic_time = 0.0f;
};

class CitizenCardSpawn_State : public PooledState<CitizenCardSpawn_State> {
  public:
    void Update(float) override { SwitchTo(STATE_CITIZEN_CARDBOARD_CALM); }
};

class CitizenCardCalm_State : public PooledState<CitizenCardCalm_State> {
  public:
    // The cardboard loop uses 50 as its step.
    void Enter() override { BuildLoop(*this, 50.0f, LoopKind::Cardboard); }
    void Update(float) override { ExpireBeyond(*this, 525.0f); }
};

// --- grabbed and thrown ----------------------------------------------------------------------

class Grab_State : public PooledState<Grab_State> {
  public:
    // A grabbed unit stops ageing; tank treads run and the helicopter's Idle clip pauses.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        unit->m_lifetimeOn = false;
        if (unit->In(TypeFamily::kGroundTank)) {
            SetAnimationPaused("tred_rotation", false);
        } else if (unit->Is(ObjectTypeId::kAIFlyHelicopter)) {
            SetAnimationPaused("Idle", true);
        }
    }
};

class Thrown_State : public PooledState<Thrown_State> {
  public:
    // Body flag bits this state clears, each with a call of its own.
    static constexpr u32 kKinematic = 0x80;
    static constexpr u32 kFrozenRotation = 0x70;
    static constexpr u32 kFrozenPositionY = 4;

    // Gravity on, the cleared bits, the body woken and damping 0 so the spin and fall are not
    // slowed, then a random spin; the unit stops steering, and the helicopter's Idle clip, paused
    // when grabbed, runs again.
    void Enter() override {
        AIViewComponent* const unit = Unit();
        GameObject* const self = Self();
        AIViewProcess* const ai = unit->Process();
        UnitPhysics* const physics = ai != nullptr ? ai->Physics() : nullptr;
        if (physics != nullptr && physics->HasBody(*self)) {
            physics->SetGravityEnabled(*self, true);
            physics->ClearBodyFlags(*self, kKinematic);
            physics->ClearBodyFlags(*self, kFrozenRotation);
            physics->ClearBodyFlags(*self, kFrozenPositionY);
            physics->Wake(*self);
            physics->SetDamping(*self, 0.0f);
            Spin(*physics, *self);
        }
        unit->m_movementOn = false;
        if (unit->Is(ObjectTypeId::kAIFlyHelicopter)) {
            SetAnimationPaused("Idle", false);
        }
    }
    void Update(float dt) override {
        m_flight_time += dt;
        // Thrown units expire 2.8 seconds after Enter.
        if (m_flight_time > 2.8f) {
            Unit()->m_expired = true;
        }
    }

  private:
    // Values from -10 to 9.8 in steps of 0.2; 0 only when the draw is 50.
    static f32 Draw() { return static_cast<f32>(crt::Rand() % 100) * 0.2f - 10.0f; }
    // A torque of length |inertia| x m x mass about a random axis. The axis is drawn from
    // three values that can all be zero: then there is no spin rather than a huge one.
    static void Spin(UnitPhysics& physics, GameObject& self) {
        const f32 inertia = physics.MassSpaceInertia(self).Length();
        // Four draws in this order: the three axis values, then m, from 150 to 298.5.
        const f32 r1 = Draw();
        const f32 r2 = Draw();
        const f32 r3 = Draw();
        const f32 m = static_cast<f32>(crt::Rand() % 100) * 1.5f + 150.0f;
        const f32 axisLength = Vector(r1, r2, r3).Length();
        if (axisLength < 1e-3f) {
            return;
        }
        const f32 k = inertia / axisLength;
        // The components are applied in reverse order, which keeps the length divided out by k.
        physics.AddTorque(self, Vector(r3, r2, r1) * k * m * physics.Mass(self));
    }

    f32 m_flight_time = 0.0f;
};

} // namespace

void RegisterUnitStates() {
// The included header expands this macro once per state it lists, pairing a state id with its
// class.
#define REGISTER_UNIT_STATE(id, cls) RegisterStateFactory(id, &MakeStateOf<cls>);
#include "ai/state_family_registration.h"
    // The mothership and flyer families are registered after the unit states.
    RegisterMothershipStates();
    RegisterFlyerStates();
}
