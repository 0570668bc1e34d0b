/*
 * Runs the level's physics scene and its "Physics" components. Each frame it pushes every object's
 * own changes into its actor, applies and ages the radial-force explosions, notes where the robots
 * start, steps the scene, puts robots the step carried past a fence section back beside it, copies
 * poses back through the components' Update, and tells the registered listeners when a contact was
 * reported. Components are made from stream parameters and numbered from kFirstComponentId; fence
 * sections and robot bases also go into side lists that RemoveComponent keeps in step. Teardown
 * runs in order: explosions, then actors, then the scene, then the allocator.
 */
#include "PhysX/physx_process.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "PhysX/fence_hold.h"
#include "PhysX/physx_component.h"
#include "PhysX/physx_explosion.h"
#include "core/bounds.h"
#include "core/component_header.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_trace.h"
#include "core/message_types.h"
#include "core/stream_map.h"
#include "game/radial_force.h"
#include "platform/physics/scene.h"
#include "platform/system/log.h"

namespace {

constexpr float kWakeCounter = 0.4f;

physics::Vec3 ToVec3(const Vector& v) {
    return physics::Vec3{v.x, v.y, v.z};
}

} // namespace

PhysXProcess::PhysXProcess()
    : m_allocator(std::make_unique<UserAllocator>()), m_contact_report(*this),
      m_trigger_report(*this) {
    // There is no hardware scene on this platform: the first attempt always fails.
    sys::LogLine(kSoftwareText);
    // Gravity points down the y axis. The scene draws its memory from m_allocator, so the
    // allocator must outlive it; the destructor resets it last.
    m_scene = std::make_unique<physics::Scene>(*m_allocator, physics::Vec3{0.0f, -98.1f, 0.0f});
    if (!m_scene) {
        sys::LogLine(kNoSceneText);
        return;
    }
    // Both receivers were built with *this, so the scene's reports come back to this process.
    m_scene->SetContactReceiver(&m_contact_report);
    m_scene->SetTriggerReceiver(&m_trigger_report);
    // Restitution, static friction, dynamic friction.
    m_scene->SetMaterial(0, physics::Material{0.0f, 0.0f, 1.0f});
    m_scene->SetMaterial(1, physics::Material{0.0f, 0.5f, 0.5f});
    m_scene->SetMaterial(2, physics::Material{0.0f, 0.0f, 0.0f});
}

PhysXProcess::~PhysXProcess() {
    // The list owns its explosions as raw pointers; they are deleted only here and in
    // UpdateExplosions.
    for (PhysXExplosion* explosion : m_explosions) {
        delete explosion;
    }
    m_explosions.clear();
    m_controller_manager.PurgeControllers();
    // Components outlive the scene in the base's list; their actors go with the scene.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        static_cast<PhysXComponent*>(m_components.At(i))->ReleaseActor();
    }
    m_scene.reset();
    // Last: the allocator reports what the scene left behind.
    m_allocator.reset();
}

void PhysXProcess::Update(float dt) {
    // Without a scene, nothing runs in the frame, not even the components' post-step pass.
    if (!m_scene) {
        return;
    }
    // The first frame takes one extra step of kFirstStep (0.01 s) before the usual sequence.
    if (m_first_frame) {
        m_scene->Simulate(kFirstStep);
        m_first_frame = false;
    }
    // Cleared before the step, so the check below sees only contacts reported during this frame's
    // Simulate and Fetch.
    m_contact_report.m_contact_this_step = false;
    // The pre-step must come before the explosions and the step, so that they act on actors that
    // already carry the objects' own changes.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        static_cast<PhysXComponent*>(m_components.At(i))->SyncToActor();
    }
    UpdateExplosions(dt);
    // Must run before Simulate: HoldRobotsAtFence compares each robot's post-step position with
    // the start noted here.
    NoteRobotStarts();
    m_scene->Simulate(dt);
    m_scene->Fetch();
    HoldRobotsAtFence();
    // The components' post-step pass, which copies the bodies' poses and velocities into their
    // objects; it is given a dt of zero.
    m_components.Update(0.0f);
    ReportFullScene();
    // Listeners hear MSG_PHYSICS_UPDATE only in frames where at least one contact was reported.
    if (m_contact_report.m_contact_this_step) {
        for (GameObject* listener : m_listeners) {
            // A listener's object may be gone by now; the list keeps no claim on it.
            if (!GameObject::IsLive(listener)) {
                continue;
            }
            MessageOf<MSG_PHYSICS_UPDATE> stepped;
            SendMessage(&stepped, listener->id);
        }
    }
}

void PhysXProcess::NoteRobotStarts() {
    // Exactly one entry is kept per robot, in m_robots order. A robot without an actor is noted at
    // the origin, so indices stay paired.
    m_robot_starts.clear();
    for (const PhysXComponent* robot : m_robots) {
        const physics::Actor* const actor = robot->GetActor();
        const physics::Vec3 p = actor != nullptr ? actor->GetPosition() : physics::Vec3{};
        m_robot_starts.emplace_back(p.x, p.y, p.z);
    }
}

void PhysXProcess::HoldRobotsAtFence() {
    if (m_fence.empty()) {
        return;
    }
    // Robots pair with their starts by index; the bound on both sizes stops at the shorter list.
    for (std::size_t i = 0; i < m_robots.size() && i < m_robot_starts.size(); ++i) {
        physics::Actor* const actor = m_robots[i]->GetActor();
        // Static and kinematic robots are never held.
        if (actor == nullptr || !actor->IsDynamic() || actor->IsKinematic()) {
            continue;
        }
        const Vector extents = m_robots[i]->GetExtents();
        // The reach is the horizontal half-diagonal of the robot's box: extents of 3 and 4 give 5.
        const f32 reach = std::sqrt(extents.x * extents.x + extents.z * extents.z);
        const physics::Vec3 p = actor->GetPosition();
        const Vector carried(p.x, p.y, p.z);
        // Holds accumulate: each section starts from where the earlier sections have already
        // placed the robot.
        Vector at = carried;
        for (const PhysXComponent* fence : m_fence) {
            const physics::Actor* const body = fence->GetActor();
            if (body == nullptr) {
                continue;
            }
            // The section's box as its body holds it, its length along the body's own x.
            const physics::Vec3 centre = body->GetPosition();
            const physics::Quat turn = body->GetOrientation();
            const Vector axis = Math::RotateByQuaternion(
                Vector(1.0f, 0.0f, 0.0f), Quaternion{turn.x, turn.y, turn.z, turn.w});
            const std::optional<FenceHold> hold = HoldAtFence(
                FenceSectionOf(Vector(centre.x, centre.y, centre.z), axis, fence->GetExtents()),
                m_robot_starts[i], at, reach);
            if (!hold) {
                continue;
            }
            at = hold->place;
            // What carried it on towards the section is spent against it.
            physics::Vec3 v = actor->GetLinearVelocity();
            // Towards is the horizontal speed along inward; when it is negative, that part is
            // removed. Example: v (-2, 0, 1) with inward (1, 0, 0) gives towards -2, so v.x
            // becomes 0 and v.z stays 1.
            const f32 towards = v.x * hold->inward.x + v.z * hold->inward.z;
            if (towards < 0.0f) {
                v.x -= hold->inward.x * towards;
                v.z -= hold->inward.z * towards;
                actor->SetLinearVelocity(v);
            }
            sys::Log() << "PhysXProcess: the fence at " << centre.x << ", " << centre.z
                       << " holds the robot at " << at.x << ", " << at.y << ", " << at.z
                       << " (carried to " << carried.x << ", " << carried.y << ", " << carried.z
                       << ")";
        }
        // Only a horizontal change writes the position back; the held y goes with it.
        if (at.x != carried.x || at.z != carried.z) {
            actor->SetPosition(ToVec3(at));
        }
    }
}

void PhysXProcess::NoteRefusedBody(const std::string& type) {
    // Post-increment: only the first call sees zero and records its type, while every call is
    // counted.
    if (m_refused_bodies++ == 0) {
        m_first_refused_type = type;
    }
}

void PhysXProcess::ReportFullScene() {
    // Each of the two lines is written at most once in the process's life.
    if (m_refused_bodies > 0 && !m_refused_bodies_reported) {
        m_refused_bodies_reported = true;
        sys::Log() << m_source_name << ": the physics scene holds at most "
                   << physics::Scene::kMaxActors << " bodies and " << physics::Scene::kMaxPairs
                   << " overlapping pairs; " << m_refused_bodies
                   << " bodies that did not fit are left without one, the first a "
                   << m_first_refused_type;
    }
    if (m_scene->RefusedPairs() > 0 && !m_refused_pairs_reported) {
        m_refused_pairs_reported = true;
        sys::Log() << m_source_name << ": the physics scene holds at most "
                   << physics::Scene::kMaxPairs
                   << " overlapping pairs; bodies that meet beyond them pass through each other";
    }
}

Component* PhysXProcess::CreateComponent(StreamMap* parameters) {
    // A null result covers missing parameters, an unreadable header and any component type other
    // than Physics.
    if (parameters == nullptr) {
        return nullptr;
    }
    ComponentHeader header;
    if (!header.Read(parameters) || header.Type() != ComponentType::Physics) {
        return nullptr;
    }
    const PhysicsParams params = PhysicsParams::Read(*parameters);
    auto* component = m_components.Create<PhysXComponent>(this, header.m_object_type, params, this);
    // The id is pre-incremented from kFirstComponentId - 1, so components get 4, 5, 6 and on in
    // order of creation.
    component->SetId(++m_last_id);
    // A fence section is never also listed as a robot.
    if (component->Kind().Is(ObjectTypeId::kGateBlockerFence)) {
        m_fence.push_back(component);
    } else if (component->Kind().Is(ObjectTypeId::kRobotBase)) {
        m_robots.push_back(component);
    }
    return component;
}

void PhysXProcess::RemoveComponent(Component* component) {
    // Side lists are purged before removal, so the fence hold never touches a removed component.
    std::erase(m_fence, component);
    std::erase(m_robots, component);
    m_components.Remove(component);
}

bool PhysXProcess::Holds(const Component* component) const {
    return component != nullptr && m_components.IndexOf(component) >= 0;
}

// Applies the record to every component whose object's name matches the header's type, unlike
// CreateComponent, which also checks the component type. The bounds are rebuilt from the record
// scaled by the object's absolute scale: extents (1, 2, 1) with scale (2, -1, 3) give a box of (2,
// 2, 3) and a sphere of radius times 3.
void PhysXProcess::UpdateComponent(StreamMap* parameters) {
    if (parameters == nullptr) {
        return;
    }
    ComponentHeader header;
    if (!header.Read(parameters)) {
        return;
    }
    const PhysicsParams params = PhysicsParams::Read(*parameters);
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* component = static_cast<PhysXComponent*>(m_components.At(i));
        GameObject* object = component->GetOwner();
        if (object == nullptr || object->name != header.m_object_type) {
            continue;
        }
        component->ApplyParams(params);
        const Vector extents(params.m_extents.x * std::abs(object->scale.x),
                             params.m_extents.y * std::abs(object->scale.y),
                             params.m_extents.z * std::abs(object->scale.z));
        const float largest = std::max(
            {std::abs(object->scale.x), std::abs(object->scale.y), std::abs(object->scale.z)});
        object->SetBoundingBox(new BoundingBox(extents));
        object->SetBoundingSphere(new BoundingSphere(params.m_radius * largest));
    }
}

void PhysXProcess::HandleMessage(BaseMessage* msg, u32) {
    if (msg == nullptr) {
        return;
    }
    switch (msg->type) {
    case MSG_PHYSICS_RADIAL_FORCE:
        if (const RadialForce* request = PayloadFor<MSG_PHYSICS_RADIAL_FORCE>(*msg)) {
            // The request is copied, so the explosion does not depend on the message's storage.
            m_explosions.push_back(new PhysXExplosion(*request));
        }
        break;
    case MSG_PLAYER_COMPONENT: {
        const Component* const* listener = PayloadFor<MSG_PLAYER_COMPONENT>(*msg);
        if (listener != nullptr && *listener != nullptr && (*listener)->owner != nullptr) {
            // Nothing stops a second registration of the same object, and that object then gets
            // each update message once per registration.
            m_listeners.push_back((*listener)->owner);
        }
        break;
    }
    case MSG_PHYSICS_SET_OBJECTS_COLLIDABLE: {
        if (const auto* objects = PayloadFor<MSG_PHYSICS_SET_OBJECTS_COLLIDABLE>(*msg)) {
            SetCollidable(objects->first.first, objects->first.second, objects->second);
        }
        break;
    }
    default:
        break;
    }
}

void PhysXProcess::SetCollidable(GameObject* a, GameObject* b, bool collidable) {
    if (a == nullptr || b == nullptr) {
        return;
    }
    auto* bodyA = dynamic_cast<PhysXComponent*>(a->GetComponent(ComponentType::Physics));
    auto* bodyB = dynamic_cast<PhysXComponent*>(b->GetComponent(ComponentType::Physics));
    // Both objects need a physics component with an actor; otherwise neither mask changes.
    if (bodyA == nullptr || bodyB == nullptr || bodyA->GetActor() == nullptr ||
        bodyB->GetActor() == nullptr) {
        return;
    }
    // Two bodies touch exactly when their masks differ.
    bodyA->GetActor()->SetGroupsMask(bodyA->GetId());
    // Example with ids 5 and 7: collidable gives masks 5 and 7 (they touch); not collidable gives
    // 5 and 5 (they pass through each other).
    bodyB->GetActor()->SetGroupsMask(collidable ? bodyB->GetId() : bodyA->GetId());
}

void PhysXProcess::UpdateExplosions(float dt) {
    // All explosions are applied before any is aged, so a new one acts first at full strength with
    // Elapsed still 0.
    for (const PhysXExplosion* explosion : m_explosions) {
        ApplyExplosion(*explosion, dt);
    }
    for (auto it = m_explosions.begin(); it != m_explosions.end();) {
        if (!(*it)->Age(dt)) {
            delete *it;
            it = m_explosions.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Whether object is the pushing body's own object or one of the parts hung under it (the
// robot's arms, legs and head are bodies of their own under its base): a push that leaves its
// source out leaves all of them out.
bool PartOf(const GameObject* object, const GameObject* source) {
    // The walk goes up the parent chain from object; a null source matches nothing.
    for (; object != nullptr && source != nullptr; object = object->parentObject) {
        if (object == source) {
            return true;
        }
    }
    return false;
}

} // namespace

const GameObject* PhysXProcess::OwnerOfId(u32 id) const {
    // Linear search; the first component with the id wins.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        const auto* component = static_cast<const PhysXComponent*>(m_components.At(i));
        if (component->GetId() == id) {
            return component->GetOwner();
        }
    }
    return nullptr;
}

void PhysXProcess::ApplyExplosion(const PhysXExplosion& explosion, float dt) {
    const RadialForce& force = explosion.Current();
    // The excluded owner is looked up once per application rather than once per body.
    const GameObject* const excluded =
        force.m_exclude_id != 0 ? OwnerOfId(force.m_exclude_id) : nullptr;
    // The runs that check what a push does read, for its first frame, whom it moved how fast
    // from how near the centre (the push's length: 1 at the centre, 0 at the radius) and how
    // heavy it is.
    const bool told =
        explosion.Elapsed() == 0.0f && MessageTrace::Instance().Traces(MSG_PHYSICS_RADIAL_FORCE);
    std::ostringstream moved;
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* component = static_cast<PhysXComponent*>(m_components.At(i));
        physics::Actor* actor = component->GetActor();
        // Static actors are not pushed.
        if (actor == nullptr || !actor->IsDynamic()) {
            continue;
        }
        if (force.m_exclude_id != 0 &&
            (component->GetId() == force.m_exclude_id || PartOf(component->GetOwner(), excluded))) {
            continue;
        }
        // A non-zero only id limits the push to that single component.
        if (force.m_only_id != 0 && component->GetId() != force.m_only_id) {
            continue;
        }
        const physics::Vec3 at = actor->GetPosition();
        Vector d = Vector(at.x, at.y, at.z) - force.m_center;
        const float distance = d.Length();
        // Example: radius 10 and distance 4 give a falloff of 0.6. Bodies at or beyond the radius
        // are skipped, and the negated test also skips a NaN falloff.
        const float falloff = 1.0f - distance / force.m_radius;
        if (!(falloff > 0.0f)) {
            continue;
        }
        // D becomes the unit direction times the falloff: (4, 0, 0) becomes (0.6, 0, 0). A body
        // exactly at the centre gets a zero push.
        d = distance != 0.0f ? d * (falloff / distance) : Vector();
        // The speed the push gives the body; a force gives it over the frame's steps.
        float gain = 0.0f;
        switch (force.m_mode) {
        case RadialForce::kImpulse:
            actor->AddImpulse(ToVec3(d * (force.m_force * kImpulseScale)));
            // Example: force 2, push length 0.6, scale 50000 and mass 1000 give a gain of 0.6 x 2
            // x 50000 / 1000 = 60.
            gain = d.Length() * force.m_force * kImpulseScale / actor->GetMass();
            break;
        case RadialForce::kForce:
            actor->AddForce(ToVec3(d * (force.m_force * kForceScale)));
            gain = d.Length() * force.m_force * kForceScale * dt / actor->GetMass();
            break;
        case RadialForce::kMassImpulse:
            actor->AddImpulse(ToVec3(d * (force.m_force * actor->GetMass())));
            // The mass cancels: the gain is the push length times the force, whatever the body
            // weighs.
            gain = d.Length() * force.m_force;
            break;
        default:
            break;
        }
        if (told && gain > 0.0f && component->GetOwner() != nullptr) {
            moved << (moved.tellp() > 0 ? ", " : "") << component->GetOwner()->name << " " << gain
                  << " (" << d.Length() << ", " << actor->GetMass() << ")";
        }
        // Harmless pushes still move bodies but send no hit. A hit's strength is 10 x force² x
        // |push|²: force 2 and push 0.6 give 14.4. A body at the centre gets a hit of 0.
        if (component->GetOwner() != nullptr && !force.m_harmless) {
            MessageOf<MSG_PHYSICS_FORCE> hit(10.0f * force.m_force * force.m_force *
                                             d.LengthSquared());
            SendMessage(&hit, component->GetOwner()->id);
        }
        // A receiver may have removed components; stop at the list's end.
        if (i >= m_components.Size()) {
            break;
        }
    }
    if (told && moved.tellp() > 0) {
        sys::Log() << "PhysXProcess: a push of " << force.m_force << " over " << force.m_radius
                   << " at " << force.m_center.x << ", " << force.m_center.y << ", "
                   << force.m_center.z << " (mode " << force.m_mode << ") moves " << moved.str();
    }
}
