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

enum class Arrival { CycleWaypoints, Change, Missile };

struct ArrivalRow {
    TypeRule rule;
    Arrival action;
    i32 state;
    // The change is skipped while the unit is in this state (STATE_NULL: never).
    i32 unless;
};

constexpr ArrivalRow kArrivalRows[] = {
    {TypeRule::Is(ObjectTypeId::kAIGroundCarGame), Arrival::CycleWaypoints, STATE_NULL, STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIGroundCitizenCardboard), Arrival::CycleWaypoints, STATE_NULL,
     STATE_NULL},
    {TypeRule::In(TypeFamily::kGroundTank), Arrival::Change, STATE_TANK_ATTACK, STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIGroundTruck), Arrival::Change, STATE_TRUCK_ATTACK, STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIGroundJeep), Arrival::Change, STATE_JEEP_ATTACK, STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIFlyHelicopter), Arrival::Change, STATE_HELICOPTER_ATTACK,
     STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIFlyTransport), Arrival::Change, STATE_TRANSPORT_DROP,
     STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyMothershipBase), Arrival::Change, STATE_MOTHERSHIP_ATTACK,
     STATE_MOTHERSHIP_DIE},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyUFO), Arrival::Change, STATE_UFO_ATTACK, STATE_UFO_DIE},
    {TypeRule::Is(ObjectTypeId::kAIFlyMediumUFO), Arrival::Change, STATE_MEDIUM_UFO_ATTACK,
     STATE_NULL},
    {TypeRule::Is(ObjectTypeId::kAIBossFlyFlythra), Arrival::Change, STATE_FLYTHRA_ATTACK,
     STATE_FLYTHRA_DIE},
    {TypeRule::Is(ObjectTypeId::kAISeekMissile), Arrival::Missile, STATE_NULL, STATE_NULL},
};

// The laser shots of the saucers: their scale and how far below the unit they leave.
struct PulseRow {
    ObjectTypeId type;
    Vector scale;
    f32 drop;
};

const PulseRow kPulseRows[] = {
    {ObjectTypeId::kAIBossFlyUFO, Vector(14.5f, 6.0f, 6.0f), 7.5f},
    {ObjectTypeId::kAIFlyMediumUFO, Vector(10.0f, 4.0f, 4.0f), 6.0f},
    {ObjectTypeId::kAIFlyUFOChild, Vector(5.0f, 2.0f, 2.0f), 5.0f},
    {ObjectTypeId::kAIBossFlyMothershipTurret, Vector(14.5f, 6.0f, 6.0f), 0.0f},
};

// Types whose arrival no row names: reported once each.
void ReportUnhandledArrival(const std::string& name) {
    static std::mutex lock;
    static std::set<std::string> reported;
    const std::lock_guard<std::mutex> guard(lock);
    if (reported.insert(name).second) {
        sys::Log() << "AI unit \"" << name << "\" reported arrival but has no attack state";
    }
}

AIViewComponent* UnitOf(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return static_cast<AIViewComponent*>(object->GetComponent(ComponentType::AIView));
}

PhysXComponent* BodyOf(GameObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics));
}

// A shot belongs to its shooter's group, which radial forces and the collidable switch match.
void CopyGroup(GameObject* unit, GameObject* shot) {
    PhysXComponent* const from = BodyOf(unit);
    PhysXComponent* const to = BodyOf(shot);
    if (from != nullptr && to != nullptr) {
        to->SetId(from->GetId());
    }
}

// The robot's position with a jitter of r1 up and r2 sideways, as seen from the shot.
Vector AimFrom(GameObject* target, GameObject* shot, f32 up, f32 side) {
    const Vector robot = target != nullptr ? target->position : Vector();
    const Vector aimPoint = robot + Vector(side, up, side);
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
    const f32 up = Math::RandomRange(launch.upLo, launch.upHi);
    const f32 side = Math::RandomRange(-launch.jitter, launch.jitter);
    const Vector d = AimFrom(target, shot, up, side);
    shot->SetOrientation(OrientationAlong(d));
    if (launch.scale > 0.0f) {
        shot->SetScale(Vector(launch.scale, launch.scale, launch.scale));
    }
    shot->NotifyComponents();
    shot->MovePhysics(-d * launch.speed);
}

} // namespace

void AIViewComponent::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_SEEK_ARRIVAL:
        OnSeekArrival();
        break;
    case MSG_GRAB:
        if (!In(TypeFamily::kCitizen) && !In(TypeFamily::kBoss)) {
            ChangeTo(STATE_GRABBED);
        }
        break;
    case MSG_THROWN:
        if (!In(TypeFamily::kGroundCitizen) && !In(TypeFamily::kBoss)) {
            ChangeTo(STATE_THROWN);
        }
        break;
    case MSG_LASER_OBJ:
        OnLaser();
        break;
    case MSG_CITIZEN_PANIC:
        if (In(TypeFamily::kGroundCitizen) && !InState(STATE_CITIZEN_PANIC)) {
            ChangeTo(STATE_CITIZEN_PANIC);
        }
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        OnObjectCreated(ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr));
        break;
    case MSG_PHYSICS_COLLISION:
        OnCollision(msg);
        break;
    case MSG_PHYSICS_FORCE:
        OnForce();
        break;
    case MSG_SOUND_INSTANCE:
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
    m_waypoints.push_back(m_waypoints.front());
    m_waypoints.pop_front();
}

void AIViewComponent::OnSeekArrival() {
    if (InState(STATE_GRABBED) || InState(STATE_THROWN)) {
        return;
    }
    const std::string& name = Name();
    for (const ArrivalRow& row : kArrivalRows) {
        if (!row.rule.Matches(Kind())) {
            continue;
        }
        switch (row.action) {
        case Arrival::CycleWaypoints:
            CycleWaypoints();
            break;
        case Arrival::Change:
            if (row.unless == STATE_NULL || !InState(row.unless)) {
                ChangeTo(row.state);
            }
            break;
        case Arrival::Missile:
            ChangeTo(InState(STATE_MISSILE_LOOPBACK) ? STATE_MISSILE_SEEK : STATE_MISSILE_EXPLODE);
            break;
        }
        return;
    }
    // No attack state of its own: the unit keeps what it is doing.
    ReportUnhandledArrival(name);
}

void AIViewComponent::RaiseGlow(f32 step) {
    AIViewProcess* const ai = Process();
    UnitLook* const look = ai != nullptr ? ai->Look() : nullptr;
    if (look == nullptr || owner == nullptr || !look->HasGraphic(*owner)) {
        return;
    }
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
        TakeDamage(19);
    } else if (In(TypeFamily::kFly)) {
        RaiseGlow(0.3f);
        TakeDamage(25 + crt::Rand() % 10);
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
    m_createdObject = created;
    // Every placement below needs the object; a failed creation leaves nothing to place.
    if (created == nullptr || owner == nullptr) {
        return;
    }
    GameObject* const unit = owner;
    const Vector& at = unit->position;
    const ObjectKind createdKind(created->name);

    for (const PulseRow& row : kPulseRows) {
        if (!Is(row.type)) {
            continue;
        }
        if (!createdKind.In(TypeFamily::kLaserPulse)) {
            return;
        }
        created->SetScale(row.scale);
        const bool turret = Is(ObjectTypeId::kAIBossFlyMothershipTurret);
        const Vector point = turret
                                 ? at + RotateByUnit(unit->orientation, Vector(0.0f, -15.0f, 0.0f))
                                 : Vector(at.x, at.y - row.drop, at.z);
        created->SetPosition(point);
        CopyGroup(unit, created);
        created->NotifyComponents();
        if (turret) {
            created->SetOrientation(Math::QuaternionMultiply(unit->orientation, QuarterTurnZ()));
            created->MovePhysics(RotateByUnit(unit->orientation, Vector(0.0f, -1.0f, 0.0f)) *
                                 225.0f);
        } else {
            const f32 up = Math::RandomRange(12.0f, 16.0f);
            const Vector d = AimFrom(m_target, created, up, 0.0f);
            created->SetOrientation(OrientationAlong(d));
            created->MovePhysics(-d * 280.0f);
        }
        return;
    }

    if (Is(ObjectTypeId::kAIBossFlyFlythra)) {
        if (createdKind.Is(ObjectTypeId::kLaserBeam)) {
            created->SetPosition(Vector(at.x, at.y - 7.5f, at.z));
            created->NotifyComponents();
        }
    } else if (Is(ObjectTypeId::kAIFlyHelicopter)) {
        const f32 side = crt::Rand() % 2 == 0 ? -1.0f : 2.0f;
        const Quaternion& q = unit->orientation;
        // A unit faces along -GetDirection: the rocket leaves from its back.
        const Vector backward = Quaternion::GetDirection(q);
        created->SetPosition(Vector(at.x, at.y - 0.4f, at.z) + backward +
                             Quaternion::GetRight(q) * side);
        AimAndLaunch(m_target, created, {14.0f, 18.0f, 2.0f, 90.0f});
        MessageOf<MSG_PHYSICS_SET_OBJECTS_COLLIDABLE> passThrough({{created, unit}, false});
        SendMessage(&passThrough, HANDLER_PHYSX_PROCESS);
    } else if (Is(ObjectTypeId::kAIGroundTruck)) {
        const i32 k = crt::Rand() % 6;
        // The remainder is truncated toward zero: k = 0 gives -3.
        const f32 x = static_cast<f32>((k - 1) % 3) * 3.0f;
        created->SetPosition(at + Vector(x, 2.0f - static_cast<f32>(k / 3), 0.0f));
        CopyGroup(unit, created);
        AimAndLaunch(m_target, created, {12.0f, 20.0f, 3.0f, 75.0f});
    } else if (Is(ObjectTypeId::kAIGroundJeep)) {
        created->SetPosition(at + Vector(3.0f, 4.0f, 0.0f));
        CopyGroup(unit, created);
        AimAndLaunch(m_target, created, {13.0f, 14.0f, 0.2f, 75.0f, 2.0f});
    } else if (In(TypeFamily::kGroundTank)) {
        created->SetPosition(at + RotateByUnit(unit->orientation, Vector(0.0f, 2.0f, -6.0f)));
        CopyGroup(unit, created);
        AimAndLaunch(m_target, created, {12.0f, 20.0f, 3.0f, 75.0f});
    } else if (Is(ObjectTypeId::kTiny)) {
        // Behind it, as the helicopter's rocket: the unit faces along -GetDirection.
        created->SetPosition(at + Quaternion::GetDirection(unit->orientation) * 4.5f);
        const Vector robot = m_target != nullptr ? m_target->position : Vector();
        const Vector d = (robot - created->position).Normalize();
        created->SetOrientation(OrientationAlong(d));
        created->NotifyComponents();
    }
}

void AIViewComponent::OnCollision(BaseMessage* msg) {
    const Collision* const contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
    AIViewProcess* const ai = Process();
    if (contact == nullptr || (ai != nullptr && ai->paused) ||
        Is(ObjectTypeId::kAIBossFlyMothershipBase) || Is(ObjectTypeId::kAIBossFlyMothershipBFG)) {
        return;
    }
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
    GameObject* const other = first == owner ? second : first;
    const ObjectKind& firstKind = contact->m_first->Kind();
    const ObjectKind& secondKind = contact->m_second->Kind();
    const ObjectKind& otherKind = first == owner ? secondKind : firstKind;

    if (Is(ObjectTypeId::kAIGroundCitizenCardboard) || Is(ObjectTypeId::kAIGroundCarGame)) {
        if (secondKind.In(TypeFamily::kBuilding) || secondKind.In(TypeFamily::kCardboardCity) ||
            secondKind.In(TypeFamily::kAIUnit)) {
            if (!InState(STATE_CITIZEN_PANIC) && !InState(STATE_THROWN)) {
                CycleWaypoints();
            }
        } else if (!InState(STATE_THROWN) && first->name != second->name) {
            ChangeTo(STATE_THROWN);
        }
        return;
    }
    if (In(TypeFamily::kGroundCitizen)) {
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
    if (otherKind.In(TypeFamily::kAIUnit) && !otherKind.In(TypeFamily::kGroundCitizen) &&
        thrownHit) {
        if (In(TypeFamily::kBoss) || Is(ObjectTypeId::kAIFlyMediumUFO)) {
            TakeDamage(35);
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
            Expire();
            if (otherUnit != nullptr) {
                otherUnit->Expire();
            }
        }
        return;
    }
    const Component* building = other->GetComponent(ComponentType::Building);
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
            Expire();
        }
    }
}

void AIViewComponent::OnForce() {
    if (Is(ObjectTypeId::kAIGroundCitizenCardboard)) {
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
        Expire();
    }
}
