/*
 * Creates and owns every building component, keeps the anchored ones in a quadtree whose bounds
 * and depth come from their meshes, and answers other processes' queries by message: a grab
 * target, whether an object is a building, and the quadtree itself. On its first update it records
 * each building and car as a spawn record, together with the records it rests on. After that, each
 * frame it culls far anchored buildings by zeroing their health, updates every building, and hands
 * those flagged for removal to the level with their effects. It then raises at most one eligible
 * record behind the robot. Each record is tied to its building by m_spawn_id, and m_ordinary_count
 * and m_special_count follow how many records stand. PlaySoundAt and RaiseRecord clear a field,
 * send a request and read that field back at once, so they get a result only when HandleMessage
 * stores the reply during SendMessage.
 */
#include "city/building_process.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PhysX/physx_component.h"
#include "city/building_component.h"
#include "city/building_services.h"
#include "city/support_search.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/component_header.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/stream_map.h"
#include "game/radial_force.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"
#include "platform/window/window.h"

namespace {

// Buildings that are never culled and never raised again.
bool IsSpecialType(const ObjectKind& kind, bool endless) {
    // In endless mode only nuclear signs are special, and none of the families below count.
    if (endless) {
        return kind.In(TypeFamily::kNuclearSign);
    }
    for (TypeFamily family :
         {TypeFamily::kReactor, TypeFamily::kCoil, TypeFamily::kPowerRelay, TypeFamily::kCar,
          TypeFamily::kBillboard, TypeFamily::kEpicBoss, TypeFamily::kObjective,
          TypeFamily::kNuclearSign, TypeFamily::kBaseHeadquarters, TypeFamily::kMarketHeavy}) {
        if (kind.In(family)) {
            return true;
        }
    }
    return false;
}

// The time a destroyed record's timer must reach before Respawn may raise it again: 10 for
// reactors, 6 for gas stations, none for the rest. Update advances the timer by dt.
float RespawnDelay(const ObjectKind& kind) {
    if (kind.In(TypeFamily::kReactor)) {
        return 10.0f;
    }
    return kind.In(TypeFamily::kGasStation) ? 6.0f : 0.0f;
}

// The maximum corner of the object's box; zero without one.
Vector BoxCorner(const GameObject* object) {
    // Callers use this as a half size. For a box-less object the result is zero, so the object is
    // treated as a point.
    return object->boundingBox != nullptr ? object->boundingBox->m_extents : Vector();
}

// A robot within 40 units has seen the building; beyond 600 units it is out of the city.
constexpr float kVisitedSquared = 1600.0f;
// 600 units squared. 174: 200 units squared: Respawn raises nothing closer to the robot than this.
constexpr float kCullSquared = 360000.0f;
constexpr float kRespawnDistanceSquared = 40000.0f;

// Grab searches start this far above the robot's position.
constexpr float kGrabLift = 15.0f;
// Radius of the quadtree query for grab candidates around the lifted point.
constexpr float kGrabSearchRadius = 60.0f;
// Scores must beat this to be chosen. A score of 1 - cosine plus a distance term stays below it
// for anything inside the cone and the distance limits.
constexpr float kGrabBestStart = 1.25f;
// A cosine of 0.5, so only targets within 60 degrees of the requested direction count.
constexpr float kGrabCone = 0.5f;

} // namespace

// One shared default instance, built on first use, serves every process that was given no
// services.
BuildingServices& BuildingServices::Defaults() {
    static BuildingServices defaults;
    return defaults;
}

BuildingServices& BuildingProcess::Services() const {
    return m_services != nullptr ? *m_services : BuildingServices::Defaults();
}

// The quadtree starts with placeholder bounds at the origin; InitializeQuadtree replaces its
// volume and position from the real buildings.
BuildingProcess::BuildingProcess(bool stateFlag, bool endless)
    : m_state_flag(stateFlag), m_endless(endless),
      m_quadtree(Vector(400.0f, 400.0f, 400.0f), Vector(0.0f, 0.0f, 0.0f), 0, nullptr),
      m_quit(&window::g_quit) {
    // The multiplier is static and shared, so a new process would otherwise inherit the last
    // level's value.
    BuildingComponent::s_damage_multiplier = 1.0f;
}

BuildingProcess::~BuildingProcess() {
    // Objects normally hand their buildings back first; whatever is left goes with the
    // process, out of the tree before the tree goes.
    for (BuildingComponent* building : m_buildings) {
        // Deleting a building here runs its destructor while the quadtree member still exists.
        delete building;
    }
    m_buildings.clear();
}

// Fields are read in stream order: the header first, then the grabbable flag, then health. A null
// stream, an unreadable header or another component type gives null.
Component* BuildingProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    if (parameters == nullptr || !header.Read(parameters) ||
        header.Type() != ComponentType::Building) {
        return nullptr;
    }
    bool grabbable = false;
    float health = 0.0f;
    parameters->ReadBool(grabbable);
    parameters->ReadFloat(health);
    auto* building = new BuildingComponent(header.m_object_type, health, grabbable, this);
    // Sets the component's own process pointer in addition to the constructor argument.
    building->process = this;
    m_buildings.push_back(building);
    return building;
}

// Components this process does not hold are ignored, so a repeated removal does nothing.
void BuildingProcess::RemoveComponent(Component* component) {
    const auto it = std::find(m_buildings.begin(), m_buildings.end(), component);
    if (it == m_buildings.end()) {
        return;
    }
    BuildingComponent* building = *it;
    m_buildings.erase(it);
    delete building;
}

GameObject* BuildingProcess::RobotObject() const {
    return m_player != nullptr ? m_player->owner : nullptr;
}

// Gives 0 when there is no robot or the robot has no physics component.
u32 BuildingProcess::RobotPhysicsId() const {
    const GameObject* robot = RobotObject();
    if (robot == nullptr) {
        return 0;
    }
    const auto* physics =
        dynamic_cast<PhysXComponent*>(robot->GetComponent(ComponentType::Physics));
    return physics != nullptr ? physics->GetId() : 0u;
}

void BuildingProcess::Reply(BaseMessage* msg, u32 toId) {
    SendMessage(msg, toId);
}

// The first call measures the bounds, then inserts every anchored building with force 1. Later
// calls do nothing.
void BuildingProcess::EnsureQuadtree() {
    if (!m_quadtree_ready) {
        InitializeQuadtree();
        UpdateQuadtree(1.0f);
        m_quadtree_ready = true;
    }
}

void BuildingProcess::LightObjectives(bool (*accepts)(const ObjectKind& kind)) {
    BuildingServices& services = Services();
    for (BuildingComponent* building : m_buildings) {
        // Buildings whose object is gone are skipped before the predicate sees them.
        if (building->owner != nullptr && accepts(building->Kind())) {
            services.AddObjectiveMarker(building->owner);
        }
    }
}

void BuildingProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    BuildingServices& services = Services();
    switch (msg->type) {
    case MSG_PLAYER_COMPONENT:
        // The robot is always taken as this component's owner, so nothing else is needed to find
        // it.
        if (Component* const* player = PayloadFor<MSG_PLAYER_COMPONENT>(*msg)) {
            m_player = *player;
        }
        break;
    // The payload pairs the robot's object with a direction. The reply carries the chosen object,
    // or null when there is no payload, no robot or no target.
    case MSG_BUILDING_TO_GRAB: {
        const auto* request = PayloadFor<MSG_BUILDING_TO_GRAB>(*msg);
        GameObject* chosen = request != nullptr && request->first != nullptr
                                 ? FindBuildingToGrab(request->first, request->second)
                                 : nullptr;
        MessageOf<MSG_BUILDING> reply(chosen);
        Reply(&reply, fromId);
        break;
    }
    // Replies true only when some building here is owned by the given object.
    case MSG_BUILDING_VALID: {
        GameObject* const* object = PayloadFor<MSG_BUILDING_VALID, GameObject*>(*msg);
        bool valid = false;
        if (object != nullptr && *object != nullptr) {
            valid = std::any_of(m_buildings.begin(), m_buildings.end(),
                                [&](const BuildingComponent* b) { return b->owner == *object; });
        }
        MessageOf<MSG_BUILDING_VALID, bool> reply(valid);
        Reply(&reply, fromId);
        break;
    }
    // Filled in as the reply to PlaySoundAt's request.
    case MSG_SOUND_INSTANCE:
        if (SoundInstance* const* instance = PayloadFor<MSG_SOUND_INSTANCE>(*msg)) {
            m_sound_instance = *instance;
        }
        break;
    // Filled in as the reply to RaiseRecord's create request.
    case MSG_LEVEL_OBJECT_CREATED:
        if (GameObject* const* object = PayloadFor<MSG_LEVEL_OBJECT_CREATED>(*msg)) {
            m_last_created = *object;
        }
        break;
    // The building collapses whatever health the damage leaves. Objects that no building here owns
    // are ignored.
    case MSG_DAMAGE_BUILDING: {
        const auto* request = PayloadFor<MSG_DAMAGE_BUILDING>(*msg);
        if (request == nullptr) {
            break;
        }
        const auto it =
            std::find_if(m_buildings.begin(), m_buildings.end(), [&](const BuildingComponent* b) {
                return b->owner != nullptr && b->owner == request->first;
            });
        if (it != m_buildings.end()) {
            (*it)->Damage(request->second);
            (*it)->StartCollapse();
        }
        break;
    }
    case MSG_BUILDING_DAMAGE_MULTIPLIER:
        BuildingComponent::s_damage_multiplier =
            ValueFor<MSG_BUILDING_DAMAGE_MULTIPLIER>(*msg, BuildingComponent::s_damage_multiplier);
        break;
    case MSG_BUILDING_STOP_SPAWNING:
        m_spawning = false;
        break;
    case MSG_BUILDING_START_SPAWNING:
        m_spawning = true;
        break;
    case MSG_TUTORIAL_RIGHTMOUSE_OBJ_LIGHTS:
        LightObjectives(
            [](const ObjectKind& k) { return k.Is(ObjectTypeId::kBuildingHighClassObjective); });
        break;
    case MSG_TUTORIAL_GASSTATION_OBJ_LIGHTS:
        LightObjectives(
            [](const ObjectKind& k) { return k.Is(ObjectTypeId::kBuildingGasObjective); });
        break;
    case MSG_TURN_HEADQUARTERS_LIGHT_ON:
        LightObjectives(
            [](const ObjectKind& k) { return k.Is(ObjectTypeId::kBuildingBaseHeadquarters); });
        break;
    case MSG_TURN_POWER_OBJECT_ON:
        LightObjectives([](const ObjectKind& k) {
            return k.Is(ObjectTypeId::kBuildingPowerRelayStation) || k.In(TypeFamily::kReactor);
        });
        break;
    // The menu and in-game messages pass the same two life values in swapped order, and only to
    // anchored buildings with a marker.
    case MSG_BUILDING_OBJECTIVE_IN_MENU:
    case MSG_BUILDING_OBJECTIVE_IN_GAME: {
        const bool menu = msg->type == MSG_BUILDING_OBJECTIVE_IN_MENU;
        for (BuildingComponent* building : m_buildings) {
            if (!building->m_loose && building->owner != nullptr &&
                services.HasObjectiveMarker(building->owner)) {
                services.SetObjectiveLife(building->owner, menu ? 0.1f : 0.01f,
                                          menu ? 0.01f : 0.1f);
            }
        }
        break;
    }
    case MSG_BUILDING_GET_BUILDINGS: {
        // Builds the tree first, so the receiver never gets an empty one before the first update.
        EnsureQuadtree();
        MessageOf<MSG_BUILDINGS, Quadtree<BuildingComponent*>*> reply(&m_quadtree);
        Reply(&reply, fromId);
        break;
    }
    case MSG_BUILDINGS_MAX_RESPAWN_HEIGHT:
        m_max_respawn_height =
            ValueFor<MSG_BUILDINGS_MAX_RESPAWN_HEIGHT>(*msg, m_max_respawn_height);
        break;
    default:
        break;
    }
}

// Bounds span every anchored building's position, padded by twice its footprint diagonal. For
// example, buildings at x 0 and 100 with diagonal 10 give r 20, x from -20 to 120, and a half
// width of 70 × 1.25 = 87.5.
void BuildingProcess::InitializeQuadtree() {
    // The emptiness check applies only when validation is on.
    [[maybe_unused]] const bool empty = !m_validate || m_quadtree.Size() == 0;
    assert(empty && "Quadtree contains items before initialization.");

    BuildingServices& services = Services();
    bool anyBounds = false;
    bool anyFootprint = false;
    float smallest = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    for (const BuildingComponent* building : m_buildings) {
        if (building->m_loose || building->owner == nullptr) {
            continue;
        }
        GameObject* object = building->owner;
        float d = 0.0f;
        Vector lo;
        Vector hi;
        // Buildings without a graphic or mesh bounds keep d at 0. They still widen the bounds at
        // their position but never set the smallest footprint.
        if (services.HasGraphic(object) && services.GetMeshBounds(object, &lo, &hi)) {
            const float w = hi.x - lo.x;
            const float l = hi.z - lo.z;
            d = std::sqrt(w * w + l * l);
        }
        if (std::fabs(d) >= 0.00001f) {
            smallest = anyFootprint ? std::min(smallest, d) : d;
            anyFootprint = true;
        }
        const float r = 2.0f * d;
        const Vector& p = object->position;
        if (!anyBounds) {
            minX = p.x - r;
            maxX = p.x + r;
            minZ = p.z - r;
            maxZ = p.z + r;
            anyBounds = true;
        } else {
            minX = std::min(minX, p.x - r);
            maxX = std::max(maxX, p.x + r);
            minZ = std::min(minZ, p.z - r);
            maxZ = std::max(maxZ, p.z + r);
        }
    }
    // Without this floor, a level with no measurable footprint would halve toward zero. It also
    // keeps cells at least one unit across.
    smallest = std::max(smallest, 1.0f);

    // The volume holds half extents grown by a quarter. Height is flattened to zero, since only x
    // and z are split.
    m_quadtree.volume = Vector((maxX - minX) / 2.0f * 1.25f, 0.0f, (maxZ - minZ) / 2.0f * 1.25f);
    m_quadtree.position = Vector(minX + (maxX - minX) / 2.0f, 0.0f, minZ + (maxZ - minZ) / 2.0f);
    sys::LogLine("Quadtree:");
    sys::Log() << "  volume: " << m_quadtree.volume;
    sys::Log() << "  position: " << m_quadtree.position;

    int halvings = 0;
    Vector half = m_quadtree.volume;
    // Continuing the example with smallest 10: 87.5 halves to 43.75, 21.9, 10.9 and 5.5. That
    // makes four halvings, assuming z stays above 10 as well.
    while (half.x > smallest && half.z > smallest) {
        half = half * 0.5f;
        ++halvings;
    }
    // The depth is one less than the halvings, 3 in the example, and never negative.
    Quadtree<BuildingComponent*>::s_max_depth = std::max(halvings - 1, 0);
}

// A positive force repositions every placed building. With zero force only buildings moving in x
// or z are repositioned, which is what Update passes each frame.
void BuildingProcess::UpdateQuadtree(float force) {
    for (BuildingComponent* building : m_buildings) {
        if (building->m_loose || building->owner == nullptr) {
            continue;
        }
        const GameObject* object = building->owner;
        if (building->m_quadtree_node != nullptr) {
            if (std::fabs(object->velocity.x) >= 0.00001f ||
                std::fabs(object->velocity.z) >= 0.00001f || force > 0.0f) {
                building->UpdatePosition(object->position);
            }
        } else {
            // Box-less objects get the whole tree's volume length as their radius, so they overlap
            // every cell.
            const float radius = object->boundingBox != nullptr
                                     ? object->boundingBox->m_extents.Length()
                                     : m_quadtree.volume.Length();
            m_quadtree.Insert(object->position, radius, building);
            building->m_radius = radius;
            if (!building->m_static) {
                // Non-static buildings get an update interval of 2, which the quadtree code reads.
                building->m_update_interval = 2;
            }
        }
        if (m_validate) {
            m_quadtree.Validate();
        }
    }
}

// Returns a reference to the member vector, valid only until the next search refills it.
const std::vector<BuildingComponent*>& BuildingProcess::GrabCandidates(const Vector& point) {
    // The candidates' storage is kept from search to search.
    m_grab_candidates.clear();
    ClosestBuildingQuadtreeTraversal traversal(&m_grab_candidates);
    traversal.CollectNear(&m_quadtree, point, kGrabSearchRadius);
    return m_grab_candidates;
}

// Two passes. The first scores grabbable anchored buildings from the quadtree by the nearest point
// of their box. Only when none qualifies does it fall back to loose pieces by their centres.
GameObject* BuildingProcess::FindBuildingToGrab(GameObject* robot, const Vector& direction) {
    // A zero direction is left as it is. Every cosine is then 0, below the cone, so nothing is
    // chosen.
    const Vector d = direction.LengthSquared() > 0.0f ? direction.GetNormalized() : direction;
    const Vector p = robot->position + Vector(0.0f, kGrabLift, 0.0f);
    float best = kGrabBestStart;
    GameObject* answer = nullptr;

    // Not collapsing, not in the hand, and either never thrown or past its throw ramp, so a piece
    // in flight cannot be caught again.
    const auto available = [](const BuildingComponent* b) {
        return b->owner != nullptr && !b->m_collapsing && !b->m_held &&
               (!b->m_thrown || b->m_throw_time >= b->m_throw_ramp);
    };

    for (const BuildingComponent* b : GrabCandidates(p)) {
        if (!b->m_grabbable || !available(b)) {
            continue;
        }
        const GameObject* object = b->owner;
        const Vector corner = BoxCorner(object);
        const float radius = b->m_bounding_radius != 0.0f ? b->m_bounding_radius : corner.Length();
        // A coarse reject: the lifted point is farther than 30 units beyond the building's radius
        // from its centre.
        if ((p - object->position).LengthSquared() > (radius + 30.0f) * (radius + 30.0f)) {
            continue;
        }
        // Moves the point into the building's frame and clamps it to the box spanning ± corner.
        // Rotating back gives the nearest point of the oriented box.
        Vector local = Math::RotateByQuaternion(p - object->position,
                                                Math::QuaternionInverse(object->orientation));
        local = Vector(std::clamp(local.x, -std::fabs(corner.x), std::fabs(corner.x)),
                       std::clamp(local.y, -std::fabs(corner.y), std::fabs(corner.y)),
                       std::clamp(local.z, -std::fabs(corner.z), std::fabs(corner.z)));
        const Vector q = Math::RotateByQuaternion(local, object->orientation) + object->position;
        const Vector v = q - p;
        const float dist = v.Length();
        // Kept only within 30 units. A distance of 0 means the lifted point is inside the box,
        // which has no direction.
        if (dist * dist > 900.0f || dist <= 0.0f) {
            continue;
        }
        const float cosine = d.Dot(v) / dist;
        if (cosine < kGrabCone) {
            continue;
        }
        // For example, a target dead ahead at 30 units scores 0 + 0.25 = 0.25. One at the cone
        // edge at 12 units scores 0.5 + 0.1 = 0.6, so straightness outweighs distance.
        const float score = 1.0f - cosine + dist / 120.0f;
        if (score < best) {
            best = score;
            answer = b->owner;
        }
    }
    if (answer != nullptr) {
        return answer;
    }

    best = kGrabBestStart;
    for (const BuildingComponent* b : m_buildings) {
        // Only loose pieces whose half-size corner is longer than 5 units count.
        if (!b->m_loose || !available(b) || BoxCorner(b->owner).LengthSquared() <= 25.0f) {
            continue;
        }
        const Vector v = b->owner->position - p;
        const float lengthSquared = v.LengthSquared();
        // The second pass reaches 40 units, farther than the first.
        if (lengthSquared > 1600.0f || lengthSquared <= 0.0f) {
            continue;
        }
        const float length = std::sqrt(lengthSquared);
        const float cosine = d.Dot(v) / length;
        if (cosine < kGrabCone) {
            continue;
        }
        // The distance term is length / 160. Bowling balls have their score halved, so they win
        // over most other pieces.
        float score = 1.0f - cosine + length * 0.00625f;
        if (b->Kind().Is(ObjectTypeId::kBuildingBowlingBall)) {
            score *= 0.5f;
        }
        if (score < best) {
            best = score;
            answer = b->owner;
        }
    }
    return answer;
}

// Only buildings and cars with an owner get a record. Indices run densely over those, so a
// record's index equals its position in m_spawn_records.
void BuildingProcess::BuildSpawnRecords() {
    i32 index = 0;
    for (BuildingComponent* building : m_buildings) {
        const std::string& type = building->m_object_type;
        const ObjectKind& kind = building->Kind();
        if (building->owner == nullptr ||
            (!kind.In(TypeFamily::kBuilding) && !kind.In(TypeFamily::kCar))) {
            continue;
        }
        const GameObject* object = building->owner;
        BuildingSpawnRecord record;
        record.position = object->position;
        record.extent = BoxCorner(object);
        record.scale = object->scale;
        record.orientation = object->orientation;
        record.type_name = type;
        record.index = index;
        record.delay = RespawnDelay(kind);
        record.special = IsSpecialType(kind, m_endless);
        if (record.special) {
            ++m_special_count;
        } else {
            ++m_ordinary_count;
        }
        // Records the index on the component; RecordOf, MayCull and RemoveFinished find its record
        // through it.
        building->m_spawn_id = index;
        m_spawn_records.push_back(std::move(record));
        ++index;
    }

    std::vector<SupportBox> boxes;
    boxes.reserve(m_spawn_records.size());
    for (const BuildingSpawnRecord& r : m_spawn_records) {
        // The extent is shrunk by 5% and rotated, then made positive per axis. This gives a
        // world-axis half size for the support search.
        const Vector h = Math::RotateByQuaternion(r.extent * 0.95f, r.orientation);
        boxes.push_back(
            {r.position, r.extent, Vector(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z))});
    }
    std::vector<std::vector<i32>> supports = FindSupports(boxes, kMaxSupports, m_quit);
    for (std::size_t i = 0; i < m_spawn_records.size(); ++i) {
        // Entry i of the result belongs to record i, the same order the boxes were built in.
        m_spawn_records[i].supports = std::move(supports[i]);
    }
    // The runs that count the buildings made again compare them with this.
    sys::Log() << "BuildingProcess: remembers " << m_spawn_records.size() << " buildings";
    // The quadtree is built only after the records exist.
    EnsureQuadtree();
}

BuildingSpawnRecord* BuildingProcess::RecordOf(const BuildingComponent& building) {
    const i32 id = building.m_spawn_id;
    // Buildings that never got a record, with id -1, or ids past the end give null.
    return id >= 0 && static_cast<std::size_t>(id) < m_spawn_records.size()
               ? &m_spawn_records[static_cast<std::size_t>(id)]
               : nullptr;
}

// Buildings without a record may always be culled. Special records never are, and neither are
// records raised but not yet reached by the robot.
bool BuildingProcess::MayCull(const BuildingComponent& building) const {
    const i32 id = building.m_spawn_id;
    if (id < 0 || static_cast<std::size_t>(id) >= m_spawn_records.size()) {
        return true;
    }
    const BuildingSpawnRecord& record = m_spawn_records[static_cast<std::size_t>(id)];
    return !record.special && !record.unvisited;
}

// Wakes every building of each present record that lists the fallen record among its supports. The
// fallen building itself is left out, since it may share that spawn id.
void BuildingProcess::WakeWhatStandsOn(i32 index, const BuildingComponent* fallen) {
    for (const BuildingSpawnRecord& above : m_spawn_records) {
        if (!above.present || std::find(above.supports.begin(), above.supports.end(), index) ==
                                  above.supports.end()) {
            continue;
        }
        for (BuildingComponent* building : m_buildings) {
            if (building != fallen && building->m_spawn_id == above.index) {
                // A body at rest sleeps; with its support gone it must fall.
                if (PhysXComponent* physics = building->Physics()) {
                    physics->SetSleeping(false);
                }
            }
        }
    }
}

// The records are built on the first update, when every building created with the level exists.
void BuildingProcess::Update(float dt) {
    if (m_first_update) {
        BuildSpawnRecords();
        m_first_update = false;
    }
    const GameObject* robot = RobotObject();
    std::vector<BuildingComponent*> finished;
    for (std::size_t i = 0; i < m_buildings.size(); ++i) {
        BuildingComponent* building = m_buildings[i];
        if (building->owner == nullptr) {
            continue;
        }
        if (robot != nullptr) {
            const float distanceSquared =
                (building->owner->position - robot->position).LengthSquared();
            BuildingSpawnRecord* record = RecordOf(*building);
            // Anchored buildings that can rise again leave the city when far from the robot,
            // once it has been to them (loose ones leave by their own update).
            if (record != nullptr && !building->m_loose && MayCull(*building) &&
                distanceSquared > kCullSquared) {
                if (!building->m_silent) {
                    sys::Log() << "BuildingProcess: takes away " << record->type_name << " (record "
                               << record->index << "), " << std::sqrt(distanceSquared)
                               << " from the robot";
                }
                // Culling goes through the building's own update: zero health leads it to set
                // m_remove. Silence suppresses the effects and the destruction report.
                building->m_health = 0.0f;
                building->m_silent = true;
            }
            // A raised record becomes cullable once the robot has come within 40 units.
            if (record != nullptr && record->unvisited && !record->special &&
                distanceSquared < kVisitedSquared) {
                record->unvisited = false;
            }
        }
        building->Update(dt);
        // Removal is deferred until after the loop, since handing an object over can delete its
        // building and erase it from m_buildings. m_handed_over keeps a building from being listed
        // twice.
        if (building->m_remove && !building->m_handed_over) {
            finished.push_back(building);
        }
    }
    RemoveFinished(finished, dt);
    Respawn();
    // Only timers between 0 and their delay advance. A raised record's timer of -1 stays put, and
    // a destroyed record's timer restarts from 0. For example, a reactor's record can rise 10
    // seconds after its building is removed.
    for (BuildingSpawnRecord& record : m_spawn_records) {
        if (record.delay > 0.0f && record.timer >= 0.0f && record.delay > record.timer) {
            record.timer = std::min(record.timer + dt, record.delay);
        }
    }
    UpdateQuadtree(0.0f);
}

void BuildingProcess::RemoveFinished(const std::vector<BuildingComponent*>& finished, float dt) {
    BuildingServices& services = Services();
    // Runs in reverse order. Each step copies what it needs before sending the delete message,
    // which may destroy the building.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        BuildingComponent* building = *it;
        GameObject* object = building->owner;
        const std::string type = building->m_object_type;
        const i32 spawnId = building->m_spawn_id;
        if (spawnId >= 0) {
            // The type is checked again with the same rule BuildSpawnRecords used, so the
            // decrement matches the count that was increased.
            if (IsSpecialType(building->Kind(), m_endless)) {
                --m_special_count;
            } else {
                --m_ordinary_count;
            }
            if (static_cast<std::size_t>(spawnId) < m_spawn_records.size()) {
                BuildingSpawnRecord& record = m_spawn_records[static_cast<std::size_t>(spawnId)];
                // The record is marked absent, and its delay starts counting from 0. Clearing
                // unvisited keeps a raised building that died unseen from blocking its record.
                if (record.index == spawnId) {
                    record.present = false;
                    record.unvisited = false;
                    record.timer = 0.0f;
                    WakeWhatStandsOn(spawnId, building);
                } else {
                    sys::Log() << "Building Spawn at location (" << spawnId
                               << ") doesn't match with contained ID (" << record.index << ")";
                }
            } else {
                sys::Log() << "Building Spawn doesn't exist for Spawn ID (" << spawnId << ")";
            }
        }
        if (!building->m_silent) {
            DestructionEffects(building);
        }
        // Only anchored buildings fade their objective marker.
        if (!building->m_loose && services.HasObjectiveMarker(object)) {
            services.FadeObjectiveMarker(object, dt);
        }
        const bool loose = building->m_loose;
        const bool silent = building->m_silent;
        building->m_handed_over = true;
        // Buildings taken away for distance or cleared for a rebuilt one earn nothing.
        if (!silent) {
            // The game logic learns the type and whether the building was a loose piece.
            MessageOf<MSG_BUILDING_DESTRUCTION> report({type, loose});
            SendMessage(&report, HANDLER_GAME_LOGIC_PROCESS);
        }
        // The level may delete the object, and with it the building, right here.
        MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(object);
        SendMessage(&remove, HANDLER_LEVEL_STATE);
    }
}

void BuildingProcess::SendPush(const Vector& center, float radius, float force, float duration,
                               u32 excludeId, u32 onlyId, u32 mode, float delay) {
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(
        RadialForce(center, radius, force, duration, excludeId, onlyId, mode));
    // A nonzero delay defers the push, which is how blast times its pulses.
    SendMessage(&push, HANDLER_PHYSX_PROCESS, delay);
}

void BuildingProcess::PlaySoundAt(const std::string& path, const Vector& at, float volume) {
    // Cleared so that a request which gets no reply plays nothing.
    m_sound_instance = nullptr;
    MessageOf<MSG_GET_SOUND_INSTANCE> request(path);
    SendMessage(&request, HANDLER_SOUND_PROCESS);
    if (m_sound_instance != nullptr) {
        Services().PlayInstanceAt(m_sound_instance, at, volume);
    }
}

void BuildingProcess::SendParticles(const std::string& name, const Vector& at, float delay) {
    ParticleSystemInfo info;
    info.position = at;
    info.name = name;
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> create(info);
    SendMessage(&create, HANDLER_GRAPHICS_PROCESS, delay);
}

// Reactors and gas or reactor-centre buildings get their own explosions and return early.
// Everything else gets an explosion or dust, plus sparks for power relays.
void BuildingProcess::DestructionEffects(BuildingComponent* building) {
    BuildingServices& services = Services();
    GameObject* object = building->owner;
    const ObjectKind& kind = building->Kind();
    const Vector p = object->position;
    const u32 own = building->m_physics_id;
    const float g = BuildingComponent::s_damage_multiplier;
    GraphicComponent* graphic = services.Graphic(object);

    // The shock waves of a blast: one throw of the building's own body, one long push of
    // everything else, then fourteen pulses that widen over 2.8 s.
    const auto blast = [&](float ownRadius, float ownForce, float wideRadius, float wideForce,
                           float pulseGrowth, float pulsePeak, float pulseFall) {
        // The first push acts only on the building's own body as a mass impulse. The second,
        // lasting 5 seconds, acts on everything except it.
        SendPush(p, ownRadius, ownForce, 0.0f, 0u, own, RadialForce::kMassImpulse);
        SendPush(p, wideRadius, wideForce, 5.0f, own, 0u, RadialForce::kForce);
        for (int i = 1; i <= 14; ++i) {
            const float t = 0.2f * static_cast<float>(i);
            SendPush(p, pulseGrowth * t + 50.0f, pulsePeak - pulseFall * std::fabs(t - 2.0f), 0.2f,
                     0u, 0u, RadialForce::kForce, t);
        }
    };

    const bool hasGraphic = services.HasGraphic(object);
    // The reactor's shockwave is the largest and needs no shatter message, since it returns before
    // one.
    if (kind.Is(ObjectTypeId::kBuildingReactor)) {
        if (hasGraphic) {
            services.SetDamageShade(object, 1.0f);
        }
        PlaySoundAt(asset_path::kMediumExplosionSoundUnprefixed, p, 0.9f);
        MessageOf<MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR> script(
            {asset_path::kNukeParticleScript, Vector(p.x, 0.0f, p.z)});
        SendMessage(&script, HANDLER_PARTICLE_SYSTEM_SCRIPT_PROCESS);
        blast(150.0f, 1000.0f, 200.0f, 1200.0f, 100.0f, 1000.0f, 400.0f);
        return;
    }
    if (kind.In(TypeFamily::kBuildingGas) || kind.Is(ObjectTypeId::kBuildingReactorCenter)) {
        if (hasGraphic) {
            services.SetDamageShade(object, 1.0f);
        }
        PlaySoundAt(asset_path::kMediumExplosionSoundUnprefixed, p, 0.9f);
        // The explosion sits 2 units above the ground for a reactor centre, otherwise 7.5 units
        // below the building's position.
        services.NukeExplosion(kind.Is(ObjectTypeId::kBuildingReactorCenter)
                                   ? Vector(p.x, 2.0f, p.z)
                                   : Vector(p.x, p.y - 7.5f, p.z));
        blast(75.0f, 200.0f, 100.0f, 400.0f, 35.0f, 100.0f, 25.0f);
        // The shatter message's flag is always set while the multiplier is below 100. Otherwise it
        // is set one time in three.
        const bool pieces = g < 100.0f || crt::Rand() % 3 == 0;
        MessageOf<MSG_GRAPHICS_BREAK_OBJECT, std::pair<GraphicComponent*, bool>> shatter(
            {graphic, pieces});
        SendMessage(&shatter, HANDLER_GRAPHICS_PROCESS);
        return;
    }
    // Anchored graphics explode and shatter, with the flag set only while the multiplier is below
    // 100. Everything else puts out a small dust cloud.
    if (hasGraphic && services.IsGraphicAnchored(object)) {
        SendParticles("explosion", p);
        MessageOf<MSG_GRAPHICS_BREAK_OBJECT, std::pair<GraphicComponent*, bool>> shatter(
            {graphic, g < 100.0f});
        SendMessage(&shatter, HANDLER_GRAPHICS_PROCESS);
    } else {
        SendParticles("dust_small", p);
    }
    if (kind.Is(ObjectTypeId::kBuildingPowerRelayStation)) {
        PlaySoundAt(asset_path::kElectricalExplosionSound, p, 1.0f);
        for (int i = 0; i < 4; ++i) {
            // Each offset is drawn separately, so the draws happen in a fixed order. x and z fall
            // in [-10, 9.8] and y in [-15, 4.8]. The four bursts are 0.5 s apart.
            const float z = static_cast<float>(crt::Rand() % 100) * 0.2f - 10.0f;
            const float y = static_cast<float>(crt::Rand() % 100) * 0.2f - 15.0f;
            const float x = static_cast<float>(crt::Rand() % 100) * 0.2f - 10.0f;
            SendParticles("PowerRelaySparks", p + Vector(x, y, z), 0.5f * static_cast<float>(i));
        }
    }
}

// Raises at most one record per frame, and only while spawning is on, ordinary buildings are below
// the cap, a robot exists and records exist.
void BuildingProcess::Respawn() {
    const GameObject* robot = RobotObject();
    if (!m_spawning || m_ordinary_count >= OrdinaryCap() || robot == nullptr ||
        m_spawn_records.empty()) {
        return;
    }
    const Vector forward = Math::RotateByQuaternion(Vector(0.0f, 0.0f, -1.0f), robot->orientation);
    const auto eligible = [&](const BuildingSpawnRecord& r) {
        // A record is eligible when it is absent and not special, its delay is over, and every
        // record it rests on stands, so nothing rises in mid-air.
        if (r.present || r.special || r.delay > r.timer) {
            return false;
        }
        for (const i32 below : r.supports) {
            if (!m_spawn_records[static_cast<std::size_t>(below)].present) {
                return false;
            }
        }
        const Vector toRecord = r.position - robot->position;
        // Its top must be within the height limit and the record must lie behind the robot
        // (forward is local -z) at least 200 units away, so buildings rise out of sight.
        return r.position.y + r.extent.y <= m_max_respawn_height && forward.Dot(toRecord) <= 0.0f &&
               toRecord.LengthSquared() >= kRespawnDistanceSquared;
    };
    const int n = static_cast<int>(m_spawn_records.size());
    // Up to n + 1 random picks, with n above 0 thanks to the empty check. A frame may raise
    // nothing even when eligible records exist.
    for (int tries = 0; tries <= n; ++tries) {
        const int pick = crt::Rand() % n;
        if (eligible(m_spawn_records[static_cast<std::size_t>(pick)])) {
            RaiseRecord(pick);
            return;
        }
    }
}

void BuildingProcess::RaiseRecord(i32 index) {
    BuildingSpawnRecord& record = m_spawn_records[static_cast<std::size_t>(index)];
    // Cleared so that a create request with no reply is seen as a failure. The record then stays
    // absent and can be tried again.
    m_last_created = nullptr;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(record.type_name);
    SendMessage(&create, HANDLER_LEVEL_STATE);
    GameObject* object = m_last_created;
    if (object == nullptr) {
        return;
    }
    object->SetPosition(record.position);
    object->SetScale(record.scale);
    object->SetOrientation(record.orientation);
    // Components are notified only after position, scale and orientation are all set.
    object->NotifyComponents();
    if (auto* building =
            dynamic_cast<BuildingComponent*>(object->GetComponent(ComponentType::Building))) {
        building->m_spawn_id = index;
    }
    // Loose pieces lying where the building rises are cleared away without a trace. A loose
    // block that is itself a standing part of the city (a tower's, with its record present) is
    // not a piece lying there: cleared, it would rise again and clear this one in turn, and a
    // tower's blocks would churn for as long as the level runs.
    const Vector corner = BoxCorner(object);
    // The horizontal half diagonal of the box. For example, a corner of (3, y, 4) clears pieces
    // within 5 units.
    const float reach = std::sqrt(corner.x * corner.x + corner.z * corner.z);
    for (BuildingComponent* piece : m_buildings) {
        if (!piece->m_loose || piece->owner == nullptr || piece->owner == object) {
            continue;
        }
        if (const BuildingSpawnRecord* standing = RecordOf(*piece);
            standing != nullptr && standing->present) {
            continue;
        }
        const float dx = piece->owner->position.x - record.position.x;
        const float dz = piece->owner->position.z - record.position.z;
        // Cleared pieces lose their health, stay silent and have gravity turned off, so they are
        // removed without effects or a report.
        if (std::sqrt(dx * dx + dz * dz) < reach) {
            piece->m_health = 0.0f;
            piece->m_silent = true;
            if (PhysXComponent* physics = piece->Physics()) {
                physics->SetGravityEnabled(false);
            }
        }
    }
    record.present = true;
    // A timer of -1 keeps Update from advancing it while the building stands.
    record.timer = -1.0f;
    // Raised far from the robot, it waits there for the robot to come and go again before
    // it may be culled: culled at once, it would be raised again the next frame, and so on.
    record.unvisited = true;
    // Balances the decrement in RemoveFinished, since raised records are never special.
    ++m_ordinary_count;
    sys::Log() << "BuildingProcess: raises " << record.type_name << " (record " << index << ") at "
               << record.position.x << ", " << record.position.y << ", " << record.position.z;
}
