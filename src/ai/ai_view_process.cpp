/*
 * Keeps the level's enemy units and spawn points, updates them each frame while active, and after
 * the walk turns expired units into death effects, a MSG_AGENT_DIED to the game logic, a death
 * sound and a delete request to the level state. Initialize runs on the first Update: it asks for
 * the octree and preloads sounds. Target queries for grabbing, lasering or throwing score the
 * units in a cone seen from a point above the requester; throws also need a clear line past
 * buildings, cached per unit. Spawn messages adjust the pending counts of points chosen through
 * the spawn point link. Sound instances and the building index come back as messages that fill
 * members read later.
 */
#include "ai/ai_view_process.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "city/spawn_point_component.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/bounds.h"
#include "core/component_header.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/radial_force.h"
#include "game/remove_count.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"

namespace {

// Each path is sent as a MSG_LOAD_SOUND to the sound process in Initialize.
constexpr const char* kPreloadedSounds[] = {
    asset_path::kTankShotSound,
    asset_path::kHelicopterShotSound,
    asset_path::kHelicopterLoopSound,
    asset_path::kDemolitionSound,
};
// Serves both as the ceiling of SaturatingAdd and as the pending count that MSG_SPAWN_CONSTANT
// gives every spawn point.
constexpr i32 kMaxPending = std::numeric_limits<i32>::max();

// Adds in 64 bits and clamps to the i32 range, so kMaxPending + 1 stays kMaxPending and a constant
// point stays constant; the lower clamp is i32 min, not 0.
i32 SaturatingAdd(i32 a, i32 b) {
    const i64 sum = static_cast<i64>(a) + b;
    return static_cast<i32>(std::clamp<i64>(sum, std::numeric_limits<i32>::min(), kMaxPending));
}

// Null when the physics component is missing or is not a PhysXComponent; object itself must not be
// null.
PhysXComponent* BodyOf(GameObject* object) {
    return dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics));
}

} // namespace

// Null until a MSG_PLAYER_COMPONENT has set m_player.
GameObject* AIViewProcess::GetPlayerObject() const {
    return m_player != nullptr ? m_player->owner : nullptr;
}

// Runs from the first Update, not at construction.
void AIViewProcess::Initialize() {
    MessageOf<MSG_PHYSICS_GET_OCTREE> octree;
    SendMessage(&octree, HANDLER_LEVEL_STATE);
    for (const char* path : kPreloadedSounds) {
        MessageOf<MSG_LOAD_SOUND> load(path);
        SendMessage(&load, HANDLER_SOUND_PROCESS);
    }
}

// Returns null for null parameters, an unreadable header or any type other than AIView and
// SpawnPoint.
Component* AIViewProcess::CreateComponent(StreamMap* parameters) {
    if (parameters == nullptr) {
        return nullptr;
    }
    ComponentHeader header;
    if (!header.Read(parameters)) {
        return nullptr;
    }
    if (header.Type() == ComponentType::AIView) {
        // Listing the unit in m_units is what makes Update, the target queries and
        // MSG_AI_OBJECT_VALID see it.
        auto* unit = m_components.Create<AIViewComponent>(this, header.m_object_type, *parameters);
        m_units.push_back(unit);
        return unit;
    }
    if (header.Type() == ComponentType::SpawnPoint) {
        Component* point = nullptr;
        // With a link, the link builds the point and a failed build returns null; without one, a
        // plain SpawnPointComponent is made.
        if (m_spawn_link != nullptr) {
            point = m_spawn_link->Create(header.m_object_type, parameters);
            if (point == nullptr) {
                return nullptr;
            }
            m_components.Adopt(this, point);
        } else {
            point = m_components.Create<SpawnPointComponent>(this, header.m_object_type);
        }
        m_spawnPoints.push_back(point);
        if (m_tutorial && header.m_object_type == object_type::kCitizenSpawner &&
            m_spawn_link != nullptr) {
            m_spawn_link->SetSpawnParameters(*point, 0.0f, 400.0f);
        }
        // A unit made beyond where it lives would die on its first step.
        if (m_spawn_link != nullptr) {
            // The reach comes from ReachOfNew for the point's spawn type: a citizen spawner gets
            // 251 (400 in the tutorial), a car spawner 540, bosses, transports and saucers 0, and
            // the rest 601.
            m_spawn_link->SetLiveWithin(
                *point, ReachOfNew(ObjectKind(m_spawn_link->SpawnTypeName(*point)), m_tutorial));
        }
        return point;
    }
    return nullptr;
}

// The citizen family is tested first, so a kind that is both a citizen and a saucer gets the
// citizen reach.
f32 AIViewProcess::ReachOfNew(const ObjectKind& kind, bool tutorial) {
    if (kind.In(TypeFamily::kCitizen)) {
        return CitizenReach(tutorial);
    }
    // A saucer comes in through its entry, which no distance ends.
    if (kind.In(TypeFamily::kAnyBoss) || kind.Is(ObjectTypeId::kAIFlyTransport) ||
        kind.Is(ObjectTypeId::kAIFlyUFOChild) || kind.Is(ObjectTypeId::kAIFlyMediumUFO)) {
        return 0.0f;
    }
    return kind.Is(ObjectTypeId::kAIGroundCarGame) ? kCarReach : kUnitReach;
}

// Units are searched first, then spawn points; a component in neither list is left as it is.
void AIViewProcess::RemoveComponent(Component* component) {
    const auto unit = std::find(m_units.begin(), m_units.end(), component);
    if (unit != m_units.end()) {
        m_units.erase(unit);
        // A unit removed while its death is pending must not be handled after it is gone.
        m_dead.erase(std::remove(m_dead.begin(), m_dead.end(), component), m_dead.end());
        m_components.Remove(component);
        return;
    }
    const auto point = std::find(m_spawnPoints.begin(), m_spawnPoints.end(), component);
    if (point != m_spawnPoints.end()) {
        m_spawnPoints.erase(point);
        m_components.Remove(component);
    }
}

// Each frame has a fixed order: initialize once, ask for buildings, walk the units, update the
// spawn points, then handle the dead queue after both walks.
void AIViewProcess::Update(float dt) {
    if (m_initialize_pending) {
        m_initialize_pending = false;
        Initialize();
    }
    MessageOf<MSG_BUILDING_GET_BUILDINGS> buildings;
    // The building process's MSG_BUILDINGS reply sets m_buildings, which LineClear uses.
    SendMessage(&buildings, HANDLER_BUILDING_PROCESS);

    // Units made during the walk are updated too; the index keeps up with removals.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        AIViewComponent* const unit = m_units[i];
        // While disabled, units are not updated, but units already expired (for example by
        // MSG_KILL_ALL_AI_AGENTS) are still queued and handled.
        if (m_active) {
            unit->Update(dt);
        }
        // The slot check guards against the unit's own Update having removed it from m_units,
        // which would leave a different unit, or none, at index i.
        if (i < m_units.size() && m_units[i] == unit && unit->m_expired) {
            // A unit gone on its first step was made where it cannot live (a citizen out of
            // the robot's reach, say): the log says so.
            // One pushed away as it came (a barrier's blast as the unit appears beside it) is
            // told apart.
            if (unit->m_updates == 1 && unit->owner != nullptr) {
                const Vector& at = unit->owner->position;
                sys::Log() << "AI unit \"" << unit->owner->name << "\": "
                           << (unit->m_pushedAway ? "pushed away on its first update at "
                                                  : "expires on its first update at ")
                           << at.x << ", " << at.y << ", " << at.z;
            }
            // An expired unit is queued again on every walk that still finds it in m_units.
            m_dead.push_back(unit);
        }
    }
    if (m_active && m_spawn_link != nullptr) {
        for (std::size_t i = 0; i < m_spawnPoints.size(); ++i) {
            m_spawn_link->Update(*m_spawnPoints[i], dt);
        }
    }
    // Popped before HandleDead, so a RemoveComponent that runs during it finds nothing left to
    // erase for this unit; the queue is handled from last to first.
    while (!m_dead.empty()) {
        AIViewComponent* const unit = m_dead.back();
        m_dead.pop_back();
        HandleDead(unit);
    }
}

void AIViewProcess::CreateParticleSystem(const std::string& name, const Vector& position) {
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> create(ParticleSystemInfo{position, name});
    SendMessage(&create, HANDLER_GRAPHICS_PROCESS);
}

// A unit without an owner is skipped. The mothership base gets no effect, no message and no
// delete. For the rest, effect, death message, sound and delete request go in that order, with the
// name copied before the delete.
void AIViewProcess::HandleDead(AIViewComponent* unit) {
    GameObject* const obj = unit->owner;
    if (obj == nullptr) {
        return;
    }
    const std::string name = obj->name;
    if (unit->Is(ObjectTypeId::kAIBossFlyMothershipBase)) {
        return;
    }
    PlayDeathEffect(unit, obj);
    MessageOf<MSG_AGENT_DIED> died(name);
    SendMessage(&died, HANDLER_GAME_LOGIC_PROCESS);
    PlayDeathSound(unit, obj);
    MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(obj);
    SendMessage(&remove, HANDLER_LEVEL_STATE);
}

// Ground citizens get "CitizenDeath", units outside the AI unit family get "explosion", and AI
// units get the full break-up below.
void AIViewProcess::PlayDeathEffect(AIViewComponent* unit, GameObject* obj) {
    if (unit->In(TypeFamily::kGroundCitizen)) {
        CreateParticleSystem("CitizenDeath", obj->position);
        return;
    }
    if (!unit->In(TypeFamily::kAIUnit)) {
        CreateParticleSystem("explosion", obj->position);
        return;
    }
    const bool graphic = m_look != nullptr && m_look->HasGraphic(*obj);
    if (graphic) {
        m_look->SetRenderRed(*obj, false);
        m_look->SetHdrMultiplier(*obj, 1.0f);
    }
    if (unit->In(TypeFamily::kUFO)) {
        unit->RemoveLaserBeams();
    }
    CreateParticleSystem("unitexplosion", obj->position);
    u32 bodyId = 0;
    // Undamping the body before the push lets it fly free; bodyId stays 0 when there is no PhysX
    // body.
    if (PhysXComponent* const body = BodyOf(obj)) {
        body->SetDamping(0.0f);
        body->ApplyDamping();
        bodyId = body->GetId();
    }
    // A bounding radius of 8 gives a push radius of 10; with no bounding sphere the radius is 0.
    const f32 radius = obj->boundingSphere != nullptr ? obj->boundingSphere->m_radius : 0.0f;
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(RadialForce(obj->position, 1.25f * radius, 50.0f, 0.0f,
                                                         0, bodyId, RadialForce::kMassImpulse));
    SendMessage(&push, HANDLER_PHYSX_PROCESS);
    if (graphic) {
        // Breaking comes after the push message has been sent.
        m_look->BreakObject(*obj, *this);
    }
}

SoundInstance* AIViewProcess::RequestSoundInstance(const std::string& path) {
    // Cleared first so that a stale instance from an earlier request is not returned when no
    // MSG_SOUND_INSTANCE reply arrives during the send.
    m_soundInstance = nullptr;
    MessageOf<MSG_GET_SOUND_INSTANCE> request(path);
    SendMessage(&request, HANDLER_SOUND_PROCESS);
    return m_soundInstance;
}

// The first matching branch wins: Tiny, the boss UFO and Flythra play the demolition sound without
// a position; ground citizens play the medium explosion at their position at 0.5; transports play
// no sound; everything else plays the medium explosion at 1.0.
void AIViewProcess::PlayDeathSound(AIViewComponent* unit, GameObject* obj) {
    if (unit->Is(ObjectTypeId::kTiny) || unit->Is(ObjectTypeId::kAIBossFlyUFO) ||
        unit->Is(ObjectTypeId::kAIBossFlyFlythra)) {
        SoundInstance* const instance = RequestSoundInstance(asset_path::kDemolitionSound);
        if (instance != nullptr && m_audio != nullptr) {
            m_audio->Play(instance, 1.0f, false);
        }
    } else if (unit->In(TypeFamily::kGroundCitizen)) {
        SoundInstance* const instance = RequestSoundInstance(asset_path::kMediumExplosionSound);
        if (instance != nullptr && m_audio != nullptr) {
            m_audio->PlayAt(instance, 0.5f, obj->position);
        }
    } else if (unit->In(TypeFamily::kFlyTransport)) {
        // The carried vehicle falls when its transport dies on the way in.
        if (unit->InState(STATE_TRANSPORT_SEEK) && !obj->childObjects.empty()) {
            // Only the first child is let fall.
            Physics()->LetFall(*obj->childObjects.front());
        }
    } else {
        SoundInstance* const instance = RequestSoundInstance(asset_path::kMediumExplosionSound);
        if (instance != nullptr && m_audio != nullptr) {
            m_audio->PlayAt(instance, 1.0f, obj->position);
        }
    }
}

// While m_ufoShield is set, the boss UFO and its children are never targets. Grabbed, thrown or
// expired units are skipped for every query. Laser then skips panicking citizens and units with
// m_lifetimeOn, Grab skips ground citizens, Tiny and the boss UFO, and Throw skips citizens, cars
// and UFO children.
bool AIViewProcess::SkippedBy(Query query, AIViewComponent* unit) const {
    if (m_ufoShield &&
        (unit->Is(ObjectTypeId::kAIBossFlyUFO) || unit->Is(ObjectTypeId::kAIFlyUFOChild))) {
        return true;
    }
    if (unit->InState(STATE_GRABBED) || unit->InState(STATE_THROWN) || unit->m_expired) {
        return true;
    }
    switch (query) {
    case Query::Laser:
        return unit->InState(STATE_CITIZEN_PANIC) || unit->m_lifetimeOn;
    case Query::Grab:
        return unit->In(TypeFamily::kGroundCitizen) || unit->Is(ObjectTypeId::kTiny) ||
               unit->Is(ObjectTypeId::kAIBossFlyUFO);
    case Query::Throw:
        return unit->In(TypeFamily::kCitizen) || unit->In(TypeFamily::kCar) ||
               unit->Is(ObjectTypeId::kAIFlyUFOChild);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

// The answer is reused while m_age is under 0.5; otherwise m_age is reset and the line is tested
// again. Without a building index, the line always counts as clear.
bool AIViewProcess::LineClear(AIViewComponent* unit, const Vector& eye, const Vector& toUnit,
                              f32 dist) {
    if (unit->m_age < 0.5f) {
        return unit->m_lineClear;
    }
    unit->m_age = 0.0f;
    unit->m_lineClear = true;
    if (m_buildings == nullptr) {
        return true;
    }
    std::vector<GameObject*> buildings;
    // Buildings are collected around the midpoint between eye and unit, within dist of it.
    m_buildings->Collect(eye + toUnit / 2.0f, dist, buildings);
    for (GameObject* building : buildings) {
        if (building == nullptr) {
            continue;
        }
        const f32 radius =
            building->boundingSphere != nullptr ? building->boundingSphere->m_radius : 0.0f;
        // A building with radius 10 is dropped when dist is 50 and its centre is more than 60 from
        // the eye.
        if ((building->position - eye).LengthSquared() > (radius + dist) * (radius + dist)) {
            continue;
        }
        // toUnit is the full eye-to-unit vector, not normalized; the cheap sphere test comes
        // before the box test.
        if (Math::RaySphereIntersect(eye, building->position, toUnit, radius) == 0) {
            continue;
        }
        if (building->boundingBox != nullptr &&
            Math::BoxIntersect(building->position, building->boundingBox->m_extents,
                               &building->orientation, eye, toUnit) != 0) {
            // The first box hit blocks the line and ends the search.
            unit->m_lineClear = false;
            break;
        }
    }
    return unit->m_lineClear;
}

// A lower score is better: (1 - cosine of the angle off dir) plus a distance term, and it must
// beat the starting bound of 1.25. Laser: 60° cone, range 120 (150 for the BFG core, aimed 20
// lower), term up to 0.25. Grab: 60° cone, range 45, term dist/180. Throw: cone of π/11 (cos ≈
// 0.959), range 250, term 0.001·dist, plus LineClear. A laser target at 60 with along 0.9 scores
// 0.1 + 0.25·60/120 = 0.225.
GameObject* AIViewProcess::FindTarget(Query query, const std::pair<GameObject*, Vector>& request) {
    // m_player is only checked here; the eye is taken from the requesting object.
    if (m_player == nullptr || request.first == nullptr) {
        return nullptr;
    }
    Vector dir = request.second;
    dir.Normalize();
    const Vector eye = request.first->position + Vector(0.0f, 15.0f, 0.0f);
    AIViewComponent* best = nullptr;
    f32 bestScore = 1.25f;
    const f32 pi = 3.14159265f;
    for (AIViewComponent* unit : m_units) {
        if (unit->owner == nullptr || SkippedBy(query, unit)) {
            continue;
        }
        const bool core = unit->Is(ObjectTypeId::kAIBossFlyMothershipBFGCore);
        Vector point = unit->owner->position;
        if (query == Query::Laser && core) {
            point = point + Vector(0.0f, -20.0f, 0.0f);
        }
        const Vector d = point - eye;
        const f32 dist = d.Length();
        // A unit exactly at the eye would divide by zero below.
        if (dist <= 0.0f) {
            continue;
        }
        // d/dist is a unit vector, so along is the cosine between dir and the line to the unit.
        const f32 along = dir.Dot(d) / dist;
        f32 term = 0.0f;
        f32 cone = std::cos(pi / 3.0f);
        if (query == Query::Laser) {
            const f32 s = core ? 1.25f : 1.0f;
            if (dist > 120.0f * s) {
                continue;
            }
            term = 0.25f * dist / (120.0f * s);
        } else if (query == Query::Grab) {
            if (dist * dist > 2025.0f) {
                continue;
            }
            term = dist / 180.0f;
        } else {
            if (dist * dist > 62500.0f) {
                continue;
            }
            cone = std::cos(pi / 11.0f);
            term = 0.001f * dist;
        }
        if (along < cone) {
            continue;
        }
        if (query == Query::Throw && !LineClear(unit, eye, d, dist)) {
            continue;
        }
        // The laser prefers any unit to a citizen.
        if (query == Query::Laser && best != nullptr && best->In(TypeFamily::kGroundCitizen) &&
            !unit->In(TypeFamily::kGroundCitizen)) {
            // Putting the bound back to 1.25 lets this non-citizen replace a citizen best even
            // with a worse score; which unit wins still depends on the order of m_units.
            bestScore = 1.25f;
        }
        const f32 score = (1.0f - along) + term;
        if (bestScore > score) {
            bestScore = score;
            best = unit;
        }
    }
    return best != nullptr ? best->owner : nullptr;
}

// The target id comes from a GameObject* payload. For MSG_GRAB only, a bare id payload is the
// fallback. An id of 0 sends nothing, and the forwarded message carries no payload.
template <u32 Id> void AIViewProcess::ForwardToObject(const BaseMessage& msg) {
    u32 to = 0;
    if (GameObject* const object = ValueFor<Id, GameObject*>(msg, nullptr)) {
        to = object->id;
    }
    // The robot names the unit it grabs by its id.
    if constexpr (Id == MSG_GRAB) {
        to = to != 0 ? to : ValueFor<Id, unsigned int>(msg, 0u);
    }
    if (to != 0) {
        MessageOf<Id, NoPayload> forward;
        SendMessage(&forward, to);
    }
}

// Takes points whose spawn type matches, stores each one's squared horizontal distance to its
// target, and keeps those within s.m_radius (transports ignore the radius) and inside the zone. s
// is changed: the first hit widens its radius by 50 for the later points.
std::vector<Component*> AIViewProcess::SelectSpawnPoints(SpawnStruct& s) {
    std::vector<Component*> taken;
    if (m_spawn_link == nullptr) {
        return taken;
    }
    for (Component* point : m_spawnPoints) {
        if (m_spawn_link->SpawnTypeName(*point) != s.m_type_name) {
            continue;
        }
        const Vector at = m_spawn_link->Position(*point);
        const Vector target = m_spawn_link->TargetPosition(*point);
        const f32 dx = at.x - target.x;
        const f32 dz = at.z - target.z;
        const f32 d2 = dx * dx + dz * dz;
        m_spawn_link->StoreTargetDistance(*point, d2);
        // The comparison is strict and squared: with radius 100, a point at d2 = 9000 passes and
        // one at exactly 10000 does not.
        if (!(s.m_radius * s.m_radius > d2) && s.m_type_name != object_type::kAIFlyTransport) {
            continue;
        }
        // Zone 2 and above, or endless mode, accepts any z; zone 0 needs z ≥ -337 and zone 1 needs
        // z ≥ -957.
        const bool inZone = s.m_zone >= 2 || m_endlessMode || (s.m_zone == 0 && at.z >= -337.0f) ||
                            (s.m_zone == 1 && at.z >= -957.0f);
        if (!inZone) {
            continue;
        }
        if (taken.empty()) {
            // Once one is found, the search reaches a little further.
            s.m_radius += 50.0f;
        }
        taken.push_back(point);
    }
    // A negative m_count counts as 0, which removes every point taken.
    const std::size_t most = static_cast<std::size_t>(std::max(s.m_count, 0));
    while (taken.size() > most) {
        // Random points are dropped until m_count remain; the others keep their order.
        taken.erase(taken.begin() + crt::Rand() % static_cast<i32>(taken.size()));
    }
    return taken;
}

// s is a copy, so the radius widening in SelectSpawnPoints stays local. Agents go round-robin: 5
// agents on 2 points give 3 to the first and 2 to the second, and each one also sends a
// MSG_INC_AGENT_COUNT.
void AIViewProcess::SpawnAgents(SpawnStruct s) {
    const std::vector<Component*> points = SelectSpawnPoints(s);
    if (points.empty()) {
        return;
    }
    for (i32 i = 0; i < s.m_spawn_count; ++i) {
        Component& point = *points[static_cast<std::size_t>(i) % points.size()];
        m_spawn_link->SetPendingCount(point, SaturatingAdd(m_spawn_link->PendingCount(point), 1));
        MessageOf<MSG_INC_AGENT_COUNT> count(s.m_type_name);
        SendMessage(&count, HANDLER_GAME_LOGIC_PROCESS);
    }
}

void AIViewProcess::HandleSpawnMessage(BaseMessage& msg) {
    // MSG_SPAWN_AGENTS needs no link check here because SelectSpawnPoints returns nothing without
    // one.
    if (msg.type == MSG_SPAWN_AGENTS) {
        if (const SpawnStruct* s = PayloadFor<MSG_SPAWN_AGENTS>(msg)) {
            SpawnAgents(*s);
        }
        return;
    }
    if (m_spawn_link == nullptr) {
        return;
    }
    switch (msg.type) {
    case MSG_SPAWN_ADD_COUNT: {
        // A negative add lowers every count, clamped at i32 min rather than at 0.
        const i32 add = ValueFor<MSG_SPAWN_ADD_COUNT>(msg, 0);
        for (Component* point : m_spawnPoints) {
            m_spawn_link->SetPendingCount(*point,
                                          SaturatingAdd(m_spawn_link->PendingCount(*point), add));
        }
        break;
    }
    case MSG_SPAWN_CLEAR_COUNT:
        for (Component* point : m_spawnPoints) {
            // Each point's pending count is reported to the game logic before it is zeroed; a
            // constant point reports kMaxPending.
            MessageOf<MSG_REMOVE_COUNT, RemoveCount> removed(RemoveCount{
                m_spawn_link->SpawnTypeName(*point), m_spawn_link->PendingCount(*point)});
            SendMessage(&removed, HANDLER_GAME_LOGIC_PROCESS);
            m_spawn_link->SetPendingCount(*point, 0);
        }
        break;
    case MSG_SPAWN_CONSTANT:
        for (Component* point : m_spawnPoints) {
            m_spawn_link->SetPendingCount(*point, kMaxPending);
        }
        break;
    default:
        break;
    }
}

// The query kind is fixed at compile time from Id. A missing payload still gets a reply with null.
template <u32 Id> void AIViewProcess::AnswerTargetQuery(const BaseMessage& msg, u32 fromId) {
    const auto* request = PayloadFor<Id>(msg);
    GameObject* found = nullptr;
    if (request != nullptr) {
        constexpr Query query = Id == MSG_AI_OBJECT_TO_GRAB    ? Query::Grab
                                : Id == MSG_AI_OBJECT_TO_LASER ? Query::Laser
                                                               : Query::Throw;
        found = FindTarget(query, *request);
        // A laser hit on Tiny is told MSG_LASER_KRAID; a hit on a ground citizen gets
        // MSG_CITIZEN_PANIC, after which SkippedBy leaves that citizen out of laser queries.
        if (query == Query::Laser && found != nullptr) {
            const ObjectKind foundKind(found->name);
            if (foundKind.Is(ObjectTypeId::kTiny)) {
                MessageOf<MSG_LASER_KRAID> kraid;
                SendMessage(&kraid, found->id);
            } else if (foundKind.In(TypeFamily::kGroundCitizen)) {
                MessageOf<MSG_CITIZEN_PANIC> panic;
                SendMessage(&panic, found->id);
            }
        }
    }
    MessageOf<MSG_AI_OBJECT> reply(found);
    SendMessage(&reply, fromId);
}

void AIViewProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    switch (msg->type) {
    case MSG_PLAYER_COMPONENT:
        m_player = ValueFor<MSG_PLAYER_COMPONENT>(*msg, nullptr);
        break;
    case MSG_AI_OBJECT_VALID: {
        GameObject* const object = ValueFor<MSG_AI_OBJECT_VALID, GameObject*>(*msg, nullptr);
        // Valid only when some unit in m_units owns the object.
        const bool valid = object != nullptr &&
                           std::any_of(m_units.begin(), m_units.end(),
                                       [&](AIViewComponent* u) { return u->owner == object; });
        MessageOf<MSG_AI_OBJECT_VALID, bool> reply(valid);
        SendMessage(&reply, fromId);
        break;
    }
    case MSG_AI_OBJECT_TO_GRAB:
        AnswerTargetQuery<MSG_AI_OBJECT_TO_GRAB>(*msg, fromId);
        break;
    case MSG_AI_OBJECT_TO_LASER:
        AnswerTargetQuery<MSG_AI_OBJECT_TO_LASER>(*msg, fromId);
        break;
    case MSG_AI_OBJECT_TO_THROW_TO:
        AnswerTargetQuery<MSG_AI_OBJECT_TO_THROW_TO>(*msg, fromId);
        break;
    case MSG_GRAB:
        ForwardToObject<MSG_GRAB>(*msg);
        break;
    case MSG_THROWN:
        ForwardToObject<MSG_THROWN>(*msg);
        break;
    case MSG_LASER_OBJ:
        ForwardToObject<MSG_LASER_OBJ>(*msg);
        break;
    case MSG_KILL_ALL_AI_AGENTS:
        // Everything but Tiny and the boss family is marked expired; the next Update queues and
        // handles them.
        for (AIViewComponent* unit : m_units) {
            if (!unit->Is(ObjectTypeId::kTiny) && !unit->In(TypeFamily::kBoss)) {
                unit->m_expired = true;
            }
        }
        break;
    case MSG_ENDLESS_MODE_ON:
        // Keeps the current value when the message has no payload.
        m_endlessMode = ValueFor<MSG_ENDLESS_MODE_ON>(*msg, m_endlessMode);
        break;
    case MSG_TUTORIAL_LASER_OBJ_LIGHTS:
        if (m_look != nullptr) {
            for (AIViewComponent* unit : m_units) {
                if (unit->owner != nullptr && unit->Is(ObjectTypeId::kAIGroundTankObjective)) {
                    m_look->AddObjectiveMarker(*unit->owner);
                }
            }
        }
        break;
    case MSG_SPAWN_ADD_COUNT:
    case MSG_SPAWN_CLEAR_COUNT:
    case MSG_SPAWN_CONSTANT:
    case MSG_SPAWN_AGENTS:
        HandleSpawnMessage(*msg);
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        m_createdObject = ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr);
        break;
    case MSG_DISABLE_AI:
        // A toggle, so two messages put the AI back as it was.
        m_active = !m_active;
        break;
    case MSG_BUILDING_OBJECTIVE_IN_MENU:
    case MSG_BUILDING_OBJECTIVE_IN_GAME:
        if (m_look != nullptr) {
            for (AIViewComponent* unit : m_units) {
                if (unit->owner != nullptr) {
                    // True selects the menu look, false the in-game look.
                    m_look->SetObjectiveMarkerLook(*unit->owner,
                                                   msg->type == MSG_BUILDING_OBJECTIVE_IN_MENU);
                }
            }
        }
        break;
    case MSG_BUILDINGS:
        // Accepts either a BuildingIndex directly or a building quadtree wrapped in
        // m_quadtree_index; a null quadtree clears m_buildings.
        if (BuildingIndex* const* index = PayloadFor<MSG_BUILDINGS, BuildingIndex*>(*msg)) {
            m_buildings = *index;
        } else if (auto* const* tree =
                       PayloadFor<MSG_BUILDINGS, Quadtree<BuildingComponent*>*>(*msg)) {
            m_quadtree_index.SetTree(*tree);
            m_buildings = *tree != nullptr ? &m_quadtree_index : nullptr;
        }
        break;
    case MSG_SOUND_INSTANCE:
        // This is the reply that RequestSoundInstance reads back right after its send.
        m_soundInstance = ValueFor<MSG_SOUND_INSTANCE>(*msg, nullptr);
        break;
    default:
        break;
    }
}
