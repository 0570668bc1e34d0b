// How a unit answers the world: arrival, the robot's grab, throw, laser and push, contacts,
// the level's reply with a created shot, and sound instances.
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/enemy_conduct.h"
#include "ai/shot_aim.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/collision.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"
#include "player/struck_building.h"

namespace {

// The laser shots of the saucers: their scale and how far below the unit they leave.
struct PulseRow {
    // Matched against the launch in the unit's conduct record.
    ShotLaunch launch;
    Vector scale;
    f32 drop;
};

// The turret row's drop is unused; LaunchPulse places turret pulses by a rotated offset instead.
const PulseRow kPulseRows[] = {
    {ShotLaunch::kBossPulse, Vector(14.5f, 6.0f, 6.0f), 7.5f},
    {ShotLaunch::kMediumPulse, Vector(10.0f, 4.0f, 4.0f), 6.0f},
    {ShotLaunch::kChildPulse, Vector(5.0f, 2.0f, 2.0f), 5.0f},
    {ShotLaunch::kTurretPulse, Vector(14.5f, 6.0f, 6.0f), 0.0f},
};

// Kinds whose arrival does nothing: reported once each.
void ReportUnhandledArrival(const std::string& name) {
    // Shared by all units: the lock guards the set when several units report arrivals at once.
    static std::mutex lock;
    static std::set<std::string> reported;
    const std::lock_guard<std::mutex> guard(lock);
    // insert reports true only for a name not seen before.
    if (reported.insert(name).second) {
        sys::Log() << "AI unit \"" << name << "\" reported arrival but has no attack state";
    }
}

AIViewComponent* UnitOf(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Assumes the AIView component of any object is an AIViewComponent.
    return static_cast<AIViewComponent*>(object->GetComponent(ComponentType::AIView));
}

PhysXComponent* BodyOf(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // Null also when the physics component is not a PhysXComponent.
    return dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics));
}

// A shot belongs to its shooter's group, which radial forces and the collidable switch match.
void CopyGroup(GameObject* unit, GameObject* shot) {
    PhysXComponent* const from = BodyOf(unit);
    PhysXComponent* const to = BodyOf(shot);
    if (from != nullptr && to != nullptr) {
        // Nothing changes when either object lacks a body.
        to->SetId(from->GetId());
    }
}

// The robot's position with a jitter of r1 up and r2 sideways, as seen from the shot.
Vector AimFrom(GameObject* target, GameObject* shot, f32 up, f32 side) {
    // Without a target the aim is taken from the world origin.
    const Vector robot = target != nullptr ? target->position : Vector();
    const Vector aimPoint = robot + Vector(side, up, side);
    // Points from the aim point to the shot, away from the robot; callers negate it to fly inward.
    return (shot->position - aimPoint).Normalize();
}

// How a rocket or bullet is sent at the robot: the aim point's height above the robot and its
// sideways jitter (the same for x and z) are drawn in this order, then the shot is aimed from
// the aim point through itself and pushed back along that line.
struct Launch {
    f32 upLo;
    f32 upHi;
    f32 jitter;
    f32 speed;
    // A scale given to the shot before it is set up; 0 keeps its own.
    f32 scale = 0.0f;
};

void AimAndLaunch(GameObject* target, GameObject* shot, const Launch& launch) {
    // The height is drawn first and the jitter second, so random results depend on this order.
    const f32 up = Math::RandomRange(launch.upLo, launch.upHi);
    const f32 side = Math::RandomRange(-launch.jitter, launch.jitter);
    const Vector d = AimFrom(target, shot, up, side);
    shot->SetOrientation(OrientationAlong(d));
    if (launch.scale > 0.0f) {
        shot->SetScale(Vector(launch.scale, launch.scale, launch.scale));
    }
    // Components are told after orientation and scale are set and before the shot is moved.
    shot->NotifyComponents();
    // With speed 75, the shot moves 75 along the line toward the aim point.
    shot->MovePhysics(-d * launch.speed);
}

} // namespace

void AIViewComponent::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_SEEK_ARRIVAL:
        OnSeekArrival();
        break;
    case MSG_GRAB:
        // Citizens and bosses cannot be grabbed.
        if (!In(TypeFamily::kCitizen) && !In(TypeFamily::kBoss)) {
            ChangeTo(STATE_GRABBED);
        }
        break;
    case MSG_THROWN:
        // Only ground citizens, not all citizens, ignore throws.
        if (!In(TypeFamily::kGroundCitizen) && !In(TypeFamily::kBoss)) {
            ChangeTo(STATE_THROWN);
        }
        break;
    case MSG_LASER_OBJ:
        OnLaser();
        break;
    case MSG_CITIZEN_PANIC:
        // The check keeps a panicking citizen from restarting its panic state.
        if (In(TypeFamily::kGroundCitizen) && !InState(STATE_CITIZEN_PANIC)) {
            ChangeTo(STATE_CITIZEN_PANIC);
        }
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        // A missing payload yields null, and OnObjectCreated then returns early.
        OnObjectCreated(ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr));
        break;
    case MSG_PHYSICS_COLLISION:
        OnCollision(msg);
        break;
    case MSG_PHYSICS_FORCE:
        OnForce();
        break;
    case MSG_SOUND_INSTANCE:
        // The latest instance replaces any earlier one.
        m_soundInstance = ValueFor<MSG_SOUND_INSTANCE>(*msg, nullptr);
        break;
    default:
        break;
    }
    (void)fromId;
}

void AIViewComponent::CycleWaypoints() {
    if (m_waypoints.empty()) {
        return;
    }
    // For [A, B, C] the list becomes [B, C, A], so Steer next seeks B.
    m_waypoints.push_back(m_waypoints.front());
    m_waypoints.pop_front();
}

void AIViewComponent::OnSeekArrival() {
    // Held or flying units ignore arrival.
    if (InState(STATE_GRABBED) || InState(STATE_THROWN)) {
        return;
    }
    const EnemyConduct* const conduct = FindConduct(Kind());
    // A unit without a conduct record falls to kNone and is reported.
    switch (conduct != nullptr ? conduct->m_arrival : Arrival::kNone) {
    case Arrival::kCycleWaypoints:
        CycleWaypoints();
        return;
    case Arrival::kAttack:
        // STATE_NULL means no exception; otherwise the attack is skipped while in m_unless.
        if (conduct->m_unless == STATE_NULL || !InState(conduct->m_unless)) {
            ChangeTo(conduct->m_state);
        }
        return;
    case Arrival::kMissile:
        // A looping missile goes back to seeking; any other missile explodes.
        ChangeTo(InState(STATE_MISSILE_LOOPBACK) ? STATE_MISSILE_SEEK : STATE_MISSILE_EXPLODE);
        return;
    case Arrival::kNone:
        break;
    }
    // No attack state of its own: the unit keeps what it is doing.
    ReportUnhandledArrival(Name());
}

void AIViewComponent::RaiseGlow(f32 step) {
    AIViewProcess* const ai = Process();
    UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
    if (look == nullptr || owner == nullptr || !look->HasGraphic(*owner)) {
        return;
    }
    // The glow only rises here: starting at 1, two flyer hits give 1.3 and then 1.6.
    m_laserGlow += step;
    look->SetHdrMultiplier(*owner, m_laserGlow);
}

void AIViewComponent::OnLaser() {
    if (Is(ObjectTypeId::kAIBossFlyMothershipBase) || Is(ObjectTypeId::kAIBossFlyMothershipBFG)) {
        return;
    }
    if (Is(ObjectTypeId::kAIGroundCitizenCardboard)) {
        if (!InState(STATE_THROWN)) {
            ChangeTo(STATE_THROWN);
        }
    } else if (In(TypeFamily::kBoss)) {
        // Bosses take a flat 19, still subject to the hit cooldown.
        TakeDamage(19);
    } else if (In(TypeFamily::kFly)) {
        RaiseGlow(0.3f);
        // Flyers take 25 to 34.
        TakeDamage(25 + crt::Rand() % 10);
        // A flyer left below 50 health is thrown and drops its laser beams.
        if (m_health < 50) {
            ChangeTo(STATE_THROWN);
            RemoveLaserBeams();
        }
    } else {
        RaiseGlow(0.35f);
        TakeDamage(55);
    }
}

void AIViewComponent::OnObjectCreated(GameObject* created) {
    // Stored even when null.
    m_createdObject = created;
    // Every placement below needs the object; a failed creation leaves nothing to place.
    if (created == nullptr || owner == nullptr) {
        return;
    }
    const EnemyConduct* const conduct = FindConduct(Kind());
    const ShotLaunch launch = conduct != nullptr ? conduct->m_launch : ShotLaunch::kNoLaunch;
    // Pulse launches are looked up first; all others, including kNoLaunch, go to LaunchShot's
    // switch.
    for (const PulseRow& row : kPulseRows) {
        if (row.launch == launch) {
            LaunchPulse(*created, row.scale, row.drop, launch == ShotLaunch::kTurretPulse);
            return;
        }
    }
    LaunchShot(*created, launch);
}

void AIViewComponent::LaunchPulse(GameObject& created, const Vector& scale, f32 drop, bool turret) {
    // Objects not in the laser pulse family are left as the level made them.
    if (!ObjectKind(created.name).In(TypeFamily::kLaserPulse)) {
        return;
    }
    GameObject* const unit = owner;
    const Vector& at = unit->position;
    created.SetScale(scale);
    // Turret pulses leave 15 down in the unit's own frame; other pulses leave drop units straight
    // below.
    const Vector point = turret ? at + RotateByUnit(unit->orientation, Vector(0.0f, -15.0f, 0.0f))
                                : Vector(at.x, at.y - drop, at.z);
    created.SetPosition(point);
    CopyGroup(unit, &created);
    created.NotifyComponents();
    if (turret) {
        created.SetOrientation(Math::QuaternionMultiply(unit->orientation, QuarterTurnZ()));
        // Turret pulses fly along the unit's local down at 225.
        created.MovePhysics(RotateByUnit(unit->orientation, Vector(0.0f, -1.0f, 0.0f)) * 225.0f);
    } else {
        // Other pulses aim 12 to 16 above the robot, with no sideways jitter, at 280.
        const f32 up = Math::RandomRange(12.0f, 16.0f);
        const Vector d = AimFrom(m_target, &created, up, 0.0f);
        created.SetOrientation(OrientationAlong(d));
        created.MovePhysics(-d * 280.0f);
    }
}

void AIViewComponent::LaunchShot(GameObject& shot, ShotLaunch launch) {
    GameObject* const unit = owner;
    GameObject* const created = &shot;
    const Vector& at = unit->position;
    switch (launch) {
    case ShotLaunch::kFlythraBeam:
        if (ObjectKind(created->name).Is(ObjectTypeId::kLaserBeam)) {
            created->SetPosition(Vector(at.x, at.y - 7.5f, at.z));
            created->NotifyComponents();
        }
        break;
    case ShotLaunch::kRotorRocket: {
        // An even Rand() gives −1 and an odd one 2, as the offset along the unit's right axis.
        const f32 side = crt::Rand() % 2 == 0 ? -1.0f : 2.0f;
        const Quaternion& q = unit->orientation;
        // A unit faces along -GetDirection: the rocket leaves from its back.
        const Vector backward = Quaternion::GetDirection(q);
        // The rocket starts 0.4 below, one unit behind and offset sideways.
        created->SetPosition(Vector(at.x, at.y - 0.4f, at.z) + backward +
                             Quaternion::GetRight(q) * side);
        AimAndLaunch(m_target, created, {14.0f, 18.0f, 2.0f, 90.0f});
        // The pair is sent with false, so the physics process stops the rocket and its launcher
        // colliding.
        MessageOf<MSG_PHYSICS_SET_OBJECTS_COLLIDABLE> passThrough({{created, unit}, false});
        SendMessage(&passThrough, HANDLER_PHYSX_PROCESS);
        break;
    }
    case ShotLaunch::kTruckRack: {
        const i32 k = crt::Rand() % 6;
        // The remainder is truncated toward zero: k = 0 gives -3.
        const f32 x = static_cast<f32>((k - 1) % 3) * 3.0f;
        // k from 0 to 5 gives x = −3, 0, 3, 6, 0, 3 and height 2 for k < 3, 1 otherwise: a rack of
        // six slots.
        created->SetPosition(at + Vector(x, 2.0f - static_cast<f32>(k / 3), 0.0f));
        CopyGroup(unit, created);
        AimAndLaunch(m_target, created, {12.0f, 20.0f, 3.0f, 75.0f});
        break;
    }
    case ShotLaunch::kJeepMount:
        created->SetPosition(at + Vector(3.0f, 4.0f, 0.0f));
        CopyGroup(unit, created);
        // Jeep shots get scale 2 and almost no jitter.
        AimAndLaunch(m_target, created, {13.0f, 14.0f, 0.2f, 75.0f, 2.0f});
        break;
    case ShotLaunch::kTankShell:
        // (0, 2, −6) in the unit's frame, turned with the unit.
        created->SetPosition(at + RotateByUnit(unit->orientation, Vector(0.0f, 2.0f, -6.0f)));
        CopyGroup(unit, created);
        AimAndLaunch(m_target, created, {12.0f, 20.0f, 3.0f, 75.0f});
        break;
    case ShotLaunch::kTinyShot: {
        // Behind it, as the helicopter's rocket: the unit faces along -GetDirection.
        created->SetPosition(at + Quaternion::GetDirection(unit->orientation) * 4.5f);
        const Vector robot = m_target != nullptr ? m_target->position : Vector();
        // Aimed straight at the robot with no jitter; no velocity is given here.
        const Vector d = (robot - created->position).Normalize();
        created->SetOrientation(OrientationAlong(d));
        created->NotifyComponents();
        break;
    }
    // Any other launch leaves the created object where the level put it.
    default:
        break;
    }
}

void AIViewComponent::OnCollision(BaseMessage* msg) {
    const Collision* const contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
    AIViewProcess* const ai = Process();
    // No payload, a paused process, or a mothership base or BFG ends handling.
    if (contact == nullptr || (ai != nullptr && ai->paused) ||
        Is(ObjectTypeId::kAIBossFlyMothershipBase) || Is(ObjectTypeId::kAIBossFlyMothershipBFG)) {
        return;
    }
    // The BFG core reacts only to contacts whose event bits include the value 2.
    if (Is(ObjectTypeId::kAIBossFlyMothershipBFGCore) && (contact->m_events & 2u) == 0) {
        return;
    }
    if (contact->m_first == nullptr || contact->m_second == nullptr) {
        return;
    }
    GameObject* const first = contact->m_first->owner;
    GameObject* const second = contact->m_second->owner;
    if (first == nullptr || second == nullptr) {
        return;
    }
    // The other object is whichever side is not this unit's owner.
    GameObject* const other = first == owner ? second : first;
    const ObjectKind& firstKind = contact->m_first->Kind();
    const ObjectKind& secondKind = contact->m_second->Kind();
    const ObjectKind& otherKind = first == owner ? secondKind : firstKind;

    if (Is(ObjectTypeId::kAIGroundCitizenCardboard) || Is(ObjectTypeId::kAIGroundCarGame)) {
        // The test uses the second side's kind, whichever side this unit is on.
        if (secondKind.In(TypeFamily::kBuilding) || secondKind.In(TypeFamily::kCardboardCity) ||
            secondKind.In(TypeFamily::kAIUnit)) {
            // Bumping buildings, the cardboard city or units turns the unit to its next waypoint.
            // Anything else with a different name throws it, and same-name pairs are ignored.
            if (!InState(STATE_CITIZEN_PANIC) && !InState(STATE_THROWN)) {
                CycleWaypoints();
            }
        } else if (!InState(STATE_THROWN) && first->name != second->name) {
            ChangeTo(STATE_THROWN);
        }
        return;
    }
    if (In(TypeFamily::kGroundCitizen)) {
        // A panicking citizen passes panic to the first side when that is a calm ground citizen.
        if (firstKind.In(TypeFamily::kGroundCitizen) && InState(STATE_CITIZEN_PANIC)) {
            AIViewComponent* const panicked = UnitOf(first);
            if (panicked != nullptr && !panicked->InState(STATE_CITIZEN_PANIC)) {
                panicked->ChangeTo(STATE_CITIZEN_PANIC);
            }
        }
        if (otherKind.In(TypeFamily::kRobot)) {
            Expire();
        } else if (other->GetComponent(ComponentType::Building) != nullptr &&
                   other->velocity.LengthSquared() > 36.0f) {
            Expire();
        }
        return;
    }

    // A dropped tank meeting the invisible plane lands, fixes its height and starts seeking.
    // Handling then goes on to the checks below.
    if (In(TypeFamily::kGroundTank) && InState(STATE_TANK_DROPPED) &&
        otherKind.Is(ObjectTypeId::kInvisiblePlane)) {
        if (PhysXComponent* const body = BodyOf(owner)) {
            body->Land();
            body->FreezePositionY();
        }
        ChangeTo(STATE_TANK_SEEK);
    }
    if (In(TypeFamily::kBoss) &&
        (otherKind.Is(ObjectTypeId::kRobotBase) || otherKind.Is(ObjectTypeId::kRobotLeg) ||
         otherKind.Is(ObjectTypeId::kRobotBody))) {
        TakeDamage(51);
        return;
    }
    // Bosses and medium UFOs take 60 from fakes, and the medium UFO is also knocked 155 away from
    // the robot; others expire.
    if (otherKind.In(TypeFamily::kFake)) {
        if (In(TypeFamily::kBoss)) {
            TakeDamage(60);
        } else if (Is(ObjectTypeId::kAIFlyMediumUFO)) {
            TakeDamage(60);
            const Vector robot = m_target != nullptr ? m_target->position : Vector();
            owner->MovePhysics((owner->position - robot).Normalize() * 155.0f);
        } else {
            Expire();
        }
        return;
    }
    AIViewComponent* const otherUnit = UnitOf(other);
    const bool thrownHit =
        (otherUnit != nullptr && otherUnit->InState(STATE_THROWN)) || InState(STATE_THROWN);
    // Applies when either unit is thrown and the other object is a non-citizen AI unit.
    if (otherKind.In(TypeFamily::kAIUnit) && !otherKind.In(TypeFamily::kGroundCitizen) &&
        thrownHit) {
        if (In(TypeFamily::kBoss) || Is(ObjectTypeId::kAIFlyMediumUFO)) {
            TakeDamage(35);
            // The other unit is spared when it is the UFO boss or a child, or when this unit is
            // Flythra.
            if (!otherKind.Is(ObjectTypeId::kAIBossFlyUFO) &&
                !otherKind.Is(ObjectTypeId::kAIFlyUFOChild) &&
                !Is(ObjectTypeId::kAIBossFlyFlythra) && otherUnit != nullptr) {
                otherUnit->Expire();
            }
        } else if (otherKind.In(TypeFamily::kBoss)) {
            if (!Is(ObjectTypeId::kAIFlyUFOChild)) {
                Expire();
            }
        } else {
            // Two ordinary units that collide while one is thrown both expire.
            Expire();
            if (otherUnit != nullptr) {
                otherUnit->Expire();
            }
        }
        return;
    }
    const Component* building = other->GetComponent(ComponentType::Building);
    // 225 is 15 squared: buildings faster than 15 hurt, and any building hurts a thrown unit.
    if (building != nullptr &&
        (other->velocity.LengthSquared() > 225.0f || InState(STATE_THROWN))) {
        // A piece of a destroyed building (broken loose) does less harm than a building
        // falling or thrown whole.
        const auto* struck = dynamic_cast<const StruckBuilding*>(building);
        const bool destroyed = struck != nullptr && struck->Loose();
        if (In(TypeFamily::kBoss)) {
            TakeDamage(destroyed ? 8 : 20);
        } else if (Is(ObjectTypeId::kAIFlyUFOChild)) {
            TakeDamage(destroyed ? 13 : 25);
        } else if (Is(ObjectTypeId::kAIFlyMediumUFO)) {
            TakeDamage(destroyed ? 20 : 30);
        } else {
            // Units without a damage row expire on any such hit.
            Expire();
        }
    }
}

void AIViewComponent::OnForce() {
    if (Is(ObjectTypeId::kAIGroundCitizenCardboard)) {
        // The cardboard citizen is thrown unless already thrown or panicking.
        if (!InState(STATE_THROWN) && !InState(STATE_CITIZEN_PANIC)) {
            ChangeTo(STATE_THROWN);
        }
    } else if (Is(ObjectTypeId::kAIFlyMediumUFO)) {
        TakeDamage(20);
    } else if (In(TypeFamily::kBoss)) {
        TakeDamage(3);
    } else if (Is(ObjectTypeId::kAIFlyUFOChild) || Is(ObjectTypeId::kAIGroundCitizen)) {
        TakeDamage(9);
    } else {
        // Set before Expire, which returns early for grabbed units and the UFO boss, so the flag
        // can be set on a unit that did not expire.
        m_pushedAway = true;
        Expire();
    }
}
