/*
 * Builds one physics actor for a game object from its definition's physics record and keeps the
 * two in step. The actor is made only once an owner exists: Finalize or the first Update calls
 * CreateActor. CreateActor scales the extents by the object's scale, picks the body kind, flags
 * and sweeping from the type family, and adds either a primitive shape or shapes from the mesh's
 * collision boxes. Each later Update copies a dynamic actor's pose and velocity onto the owner,
 * while SyncToActor pushes the owner's flagged changes the other way. A piece-body message swaps
 * the actor for a box or sphere sized for a broken-off piece.
 */
#include "PhysX/physx_component.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "PhysX/physx_process.h"
#include "core/bounds.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/physics_info.h"
#include "game/piece_body.h"
#include "platform/physics/actor.h"
#include "platform/physics/scene.h"
#include "platform/system/log.h"

namespace {

// The value passed to WakeUp wherever this component wakes an actor.
constexpr float kWakeCounter = 0.4f;
constexpr float kBodyDensity = 10000.0f;
constexpr float kSphereDensity = 1000000.0f;
// Multiplies a sphere's shape mass. With a divisor of 4 the sphere's mass is 0.25 * 10 = 2.5.
constexpr float kSphereMassFactor = 10.0f;
// The height at which an invisible plane's second, downward-facing plane sits.
constexpr float kCeilingHeight = 300.0f;
// The swept box around a fast body is the body's box grown by this on every side.
constexpr float kCcdSkin = 2.0f;

physics::Vec3 ToVec3(const Vector& v) {
    return physics::Vec3{v.x, v.y, v.z};
}

// The body's orientation as the physics layer takes it: w negated.
physics::Quat ToActorQuat(const Quaternion& q) {
    // Update negates w again when copying back, so the two conversions must change together.
    return physics::Quat{q.x, q.y, q.z, -q.w};
}

// A row-major 3x3 rotation as a quaternion.
physics::Quat FromRotation(const float* m) {
    // The branch picks the largest quaternion component to carry 0.25 * s, which keeps s away from
    // zero. For the identity, trace is 3 and s is 4, giving w = 1 and x = y = z = 0.
    const float trace = m[0] + m[4] + m[8];
    physics::Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m[7] - m[5]) / s;
        q.y = (m[2] - m[6]) / s;
        q.z = (m[3] - m[1]) / s;
    } else if (m[0] > m[4] && m[0] > m[8]) {
        const float s = std::sqrt(1.0f + m[0] - m[4] - m[8]) * 2.0f;
        q.w = (m[7] - m[5]) / s;
        q.x = 0.25f * s;
        q.y = (m[1] + m[3]) / s;
        q.z = (m[2] + m[6]) / s;
    } else if (m[4] > m[8]) {
        const float s = std::sqrt(1.0f + m[4] - m[0] - m[8]) * 2.0f;
        q.w = (m[2] - m[6]) / s;
        q.x = (m[1] + m[3]) / s;
        q.y = 0.25f * s;
        q.z = (m[5] + m[7]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[8] - m[0] - m[4]) * 2.0f;
        q.w = (m[3] - m[1]) / s;
        q.x = (m[2] + m[6]) / s;
        q.y = (m[5] + m[7]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

// Fast bodies are swept so they do not tunnel through thin walls.
void EnableCcd(physics::ActorDesc& desc, const Vector& extents, float threshold) {
    desc.ccdMotionThreshold = threshold;
    // Uses the smallest half extent. Extents (3, 5, 8) give a swept radius of 3 + 2 = 5.
    desc.ccdSweptRadius = std::min({extents.x, extents.y, extents.z}) + kCcdSkin;
}

} // namespace

// Copies the record's values. m_kind classifies objectType for the family tests below.
PhysXComponent::PhysXComponent(const std::string& objectType, const PhysicsParams& params,
                               PhysXProcess* physXProcess)
    : DefinitionComponent(objectType), m_process(physXProcess), m_sleeping(params.m_sleeping),
      m_mass_divisor(params.m_mass_divisor), m_reserved(params.m_reserved),
      m_damping(params.m_damping), m_radius(params.m_radius), m_extents(params.m_extents),
      m_collision_mesh(params.m_collision_mesh), m_kind(objectType) {}

PhysXComponent::~PhysXComponent() {
    ReleaseActor();
}

// Clearing the pointer matters because CreateActor does nothing while m_actor is set.
void PhysXComponent::ReleaseActor() {
    if (m_actor != nullptr) {
        m_actor->GetScene().ReleaseActor(m_actor);
        m_actor = nullptr;
    }
}

void PhysXComponent::Initialize() {
    // Must run before CreateActor, which reads m_shape_kind to size the radius and to choose the
    // primitive shape.
    if (m_kind.In(TypeFamily::kInvisiblePlane)) {
        m_shape_kind = kPlane;
    } else if (m_kind.In(TypeFamily::kSphere) || m_kind.Is(ObjectTypeId::kFakeRobotHead)) {
        m_shape_kind = kSphere;
    }
}

void PhysXComponent::Finalize() {
    // m_actor_created is set even when CreateActor built nothing, so a failed body is never
    // retried by Finalize or Update.
    if (!m_actor_created && owner != nullptr) {
        CreateActor();
        m_actor_created = true;
    }
}

void PhysXComponent::Update(float) {
    // The frame that builds the actor returns without copying anything back.
    if (!m_actor_created) {
        if (owner != nullptr) {
            CreateActor();
            m_actor_created = true;
        }
        return;
    }
    // Only a dynamic actor drives the owner. Static and kinematic bodies leave the owner's values
    // alone.
    if (m_actor == nullptr || !m_actor->IsDynamic() || owner == nullptr) {
        return;
    }
    const physics::Quat q = m_actor->GetOrientation();
    owner->orientation.x = q.x;
    owner->orientation.y = q.y;
    owner->orientation.z = q.z;
    owner->orientation.w = -q.w;
    const physics::Vec3 p = m_actor->GetPosition();
    owner->position.x = p.x;
    owner->position.y = p.y;
    owner->position.z = p.z;
    const physics::Vec3 v = m_actor->GetLinearVelocity();
    owner->velocity.x = v.x;
    owner->velocity.y = v.y;
    owner->velocity.z = v.z;
}

void PhysXComponent::AddPrimitiveShape(physics::ActorDesc& desc, const physics::ShapeDesc& box,
                                       bool trigger, float shapeMass) const {
    // The plane case overrides the kind CreateActor chose with a static, massless body without
    // sweeping. Because of that, the damping and per-type flag blocks there skip it.
    switch (m_shape_kind) {
    case kPlane: {
        desc.body = physics::BodyKind::kStatic;
        desc.bodyFlags = 0;
        desc.ccdMotionThreshold = 0.0f;
        desc.mass = 0.0f;
        desc.inertia = physics::Vec3{};
        physics::ShapeDesc floor;
        floor.kind = physics::ShapeKind::kPlane;
        desc.shapes.push_back(floor);
        if (m_kind.In(TypeFamily::kInvisiblePlane)) {
            physics::ShapeDesc ceiling = floor;
            ceiling.planeNormal = physics::Vec3{0.0f, -1.0f, 0.0f};
            ceiling.planeDistance = -kCeilingHeight;
            desc.shapes.push_back(ceiling);
        }
        break;
    }
    case kSphere: {
        physics::ShapeDesc sphere;
        sphere.kind = physics::ShapeKind::kSphere;
        sphere.radius = m_radius;
        sphere.material = 2;
        sphere.mass = shapeMass * kSphereMassFactor;
        sphere.trigger = trigger;
        desc.shapes.push_back(sphere);
        desc.density = kSphereDensity;
        break;
    }
    default:
        desc.shapes.push_back(box);
        desc.density = trigger ? 0.0f : kBodyDensity;
        break;
    }
}

// Reads the records right after SendMessage returns, so the graphics handler must fill them during
// the call. Each record becomes one shape at its own local pose. An empty answer returns false,
// and CreateActor then builds no actor.
bool PhysXComponent::AddMeshShapes(physics::ActorDesc& desc, bool trigger) {
    std::vector<PhysicsInfo> records;
    MessageOf<MSG_GRAPHICS_GET_COLLISION_MESH_DATA> ask({&records, {m_collision_mesh, owner}});
    SendMessage(&ask, HANDLER_GRAPHICS_PROCESS);
    if (records.empty()) {
        sys::Log() << "No physics body for " << m_object_type << ": no collision boxes for mesh "
                   << m_collision_mesh;
        return false;
    }
    for (const PhysicsInfo& record : records) {
        physics::ShapeDesc shape;
        if (record.m_name == PhysicsInfo::kSphereName) {
            shape.kind = physics::ShapeKind::kSphere;
            // A sphere record's radius is its largest dimension, so (1, 3, 2) gives 3.
            shape.radius =
                std::max({record.m_dimensions[0], record.m_dimensions[1], record.m_dimensions[2]});
        } else {
            shape.kind = physics::ShapeKind::kBox;
            shape.halfExtents = physics::Vec3{record.m_dimensions[0], record.m_dimensions[1],
                                              record.m_dimensions[2]};
        }
        shape.localPose.orientation = FromRotation(record.m_rotation);
        shape.localPose.position = physics::Vec3{record.m_translation[0], record.m_translation[1],
                                                 record.m_translation[2]};
        // CreateActor has already checked that the divisor is positive. A record mass of 50 with
        // divisor 5 gives a shape mass of 10.
        shape.mass = record.m_mass / m_mass_divisor;
        shape.trigger = trigger;
        desc.shapes.push_back(shape);
    }
    desc.density = kBodyDensity;
    return true;
}

// Does nothing without an owner or a scene, or while an actor exists.
void PhysXComponent::CreateActor() {
    physics::Scene* scene = m_process != nullptr ? m_process->GetScene() : nullptr;
    if (owner == nullptr || scene == nullptr || m_actor != nullptr) {
        return;
    }
    GameObject& object = *owner;
    const std::string& type = m_object_type;
    // The bounding volumes take the unscaled values. m_extents and m_radius are then scaled in
    // place, so a second CreateActor needs them set again first, as TakePieceBody does.
    object.SetBoundingBox(new BoundingBox(m_extents));
    object.SetBoundingSphere(new BoundingSphere(m_radius));

    m_extents =
        Vector(m_extents.x * std::abs(object.scale.x), m_extents.y * std::abs(object.scale.y),
               m_extents.z * std::abs(object.scale.z));
    const float largestScale =
        std::max({std::abs(object.scale.x), std::abs(object.scale.y), std::abs(object.scale.z)});
    // A sphere takes its largest scaled half extent. Any other shape multiplies its record radius
    // by the largest scale, so radius 2 with scale (1, -3, 2) gives 6.
    m_radius = m_shape_kind == kSphere ? std::max({m_extents.x, m_extents.y, m_extents.z})
                                       : m_radius * largestScale;

    // A record cut short before its mesh name has no mesh either.
    const bool isMesh = !m_collision_mesh.empty() && m_collision_mesh != "false";
    // Written as !(x > 0) so that NaN is rejected too. Planes skip the check because they carry no
    // mass.
    if (m_shape_kind != kPlane && !(m_mass_divisor > 0.0f)) {
        sys::Log() << "No physics body for " << type << ": its mass divisor is not positive";
        return;
    }
    // A divisor of 4 gives a box mass of 0.25.
    const float shapeMass = m_shape_kind == kPlane ? 0.0f : 1.0f / m_mass_divisor;

    physics::ActorDesc desc;
    desc.body = physics::BodyKind::kDynamic;
    physics::ShapeDesc box;
    box.kind = physics::ShapeKind::kBox;
    box.halfExtents = ToVec3(m_extents);
    box.mass = shapeMass;

    // The first row that matches the type name applies.
    bool trigger = false;
    if (m_kind.In(TypeFamily::kTrigger)) {
        // A trigger becomes a kinematic body with its mass and a unit inertia set on the actor.
        trigger = true;
        desc.body = physics::BodyKind::kKinematic;
        box.trigger = true;
        desc.mass = shapeMass;
        desc.inertia = physics::Vec3{1.0f, 1.0f, 1.0f};
    } else if (m_kind.In(TypeFamily::kFakeRobot)) {
        desc.bodyFlags |= physics::body_flag::kFrozenRot;
        EnableCcd(desc, m_extents, 500.0f);
    } else if (m_kind.In(TypeFamily::kRobot) || m_kind.In(TypeFamily::kAnimTest)) {
        desc.bodyFlags |= physics::body_flag::kFrozenRot;
        EnableCcd(desc, m_extents, 100.0f);
    } else if (m_kind.In(TypeFamily::kCardboardCity) || m_kind.In(TypeFamily::kGateBlocker) ||
               m_kind.In(TypeFamily::kBossMothership) || m_kind.In(TypeFamily::kCoil) ||
               m_kind.In(TypeFamily::kWallboardArrow) ||
               m_kind.In(TypeFamily::kBuildingMarketHeavy)) {
        // These families become kinematic with a massless box but are still swept, with a
        // threshold of 100.
        desc.body = physics::BodyKind::kKinematic;
        box.mass = 0.0f;
        EnableCcd(desc, m_extents, 100.0f);
    } else if (m_kind.Is(ObjectTypeId::kBuildingNeedle)) {
        desc.body = physics::BodyKind::kKinematic;
    }

    if (!isMesh) {
        AddPrimitiveShape(desc, box, trigger, shapeMass);
    } else if (!AddMeshShapes(desc, trigger)) {
        return;
    }
    // Only the plane case makes a body static, so only planes skip damping.
    if (desc.body != physics::BodyKind::kStatic) {
        desc.linearDamping = m_damping;
        desc.angularDamping = m_damping;
    }

    // Per-type body flags.
    if (desc.body != physics::BodyKind::kStatic) {
        // Ground and flying types keep their rotation and height fixed. The flying types and the
        // projectiles also lose gravity. Because m_gravity_enabled is only ever cleared here, a
        // value set earlier by SetGravityEnabled holds unless the type clears it.
        if (m_kind.In(TypeFamily::kGround)) {
            desc.bodyFlags |= physics::body_flag::kFrozenRot | physics::body_flag::kFrozenPosY;
        } else if (m_kind.In(TypeFamily::kFly)) {
            m_gravity_enabled = false;
            desc.bodyFlags |= physics::body_flag::kFrozenRot | physics::body_flag::kFrozenPosY;
        } else if (m_kind.Is(ObjectTypeId::kRocket) || m_kind.Is(ObjectTypeId::kBullet) ||
                   m_kind.Is(ObjectTypeId::kLaserPulse)) {
            m_gravity_enabled = false;
            desc.bodyFlags |= physics::body_flag::kFrozenRot;
        } else if (m_kind.Is(ObjectTypeId::kFakeRobotRightArm) ||
                   m_kind.Is(ObjectTypeId::kFakeRobotLeftArm)) {
            m_gravity_enabled = false;
        }
    }
    desc.gravity = m_gravity_enabled;
    // Records the final kind, so a plane, made static, reads as not kinematic.
    m_kinematic = desc.body == physics::BodyKind::kKinematic;

    desc.pose.position = ToVec3(object.position);
    desc.pose.orientation = ToActorQuat(object.orientation);
    // Robot parts never touch one another; everything else touches every other id.
    desc.groupsMask = m_kind.In(TypeFamily::kRobot) || m_kind.In(TypeFamily::kAnimTest) ? 0u : m_id;
    // The actor points back at this component, so the destructor's ReleaseActor must run before
    // the component is gone.
    desc.userData = this;

    // Comparing the refused count before and after tells a full scene apart from shapes the scene
    // rejected.
    const std::uint64_t refusedBefore = scene->RefusedActors();
    m_actor = scene->CreateActor(desc);
    if (m_actor == nullptr) {
        // A full scene is the process's one line, not one line a body.
        if (scene->RefusedActors() != refusedBefore) {
            m_process->NoteRefusedBody(type);
        } else {
            sys::Log() << "No physics body for " << type << ": the scene refused its shapes";
        }
        return;
    }
    // m_sleeping comes from the record, or from TakePieceBody for a piece at rest.
    if (m_sleeping) {
        m_actor->PutToSleep();
    }
}

// Reads the actor's sleep state into m_sleeping first, then pushes each owner change whose flag is
// set and clears that flag.
void PhysXComponent::SyncToActor() {
    if (m_actor == nullptr || owner == nullptr) {
        return;
    }
    m_sleeping = m_actor->IsSleeping();
    if (owner->velocityChanged) {
        owner->velocityChanged = false;
        m_actor->SetLinearVelocity(ToVec3(owner->velocity));
    }
    if (owner->positionChanged) {
        // The sleep state is read before the set and restored after, so moving a sleeping body by
        // hand leaves it asleep. A velocity change is not followed by a return to sleep.
        const bool sleeping = m_actor->IsSleeping();
        m_actor->SetPosition(ToVec3(owner->position));
        if (sleeping) {
            m_actor->PutToSleep();
        }
        owner->positionChanged = false;
    }
    if (owner->orientationChanged) {
        owner->orientationChanged = false;
        const bool sleeping = m_actor->IsSleeping();
        m_actor->SetOrientation(ToActorQuat(owner->orientation));
        if (sleeping) {
            m_actor->PutToSleep();
        }
    }
}

static_assert(PhysXComponent::kLongestFrame == physics::Scene::kMaxSteps * physics::Scene::kStep,
              "a frame's push lasts what the simulation covers");

void PhysXComponent::Move(const Vector& v) {
    if (m_actor != nullptr) {
        // Scales the velocity change by mass: v (0, 2, 0) on a body of mass 50 gives an impulse of
        // (0, 100, 0).
        m_actor->AddSmoothImpulse(ToVec3(v * m_actor->GetMass()));
    }
}

void PhysXComponent::SetCollisionEnabled(bool enabled) {
    m_collision_enabled = enabled;
    if (m_actor != nullptr) {
        m_actor->SetCollisionEnabled(enabled);
    }
}

void PhysXComponent::SetGravityEnabled(bool enabled) {
    m_gravity_enabled = enabled;
    if (m_actor != nullptr) {
        m_actor->SetGravityEnabled(enabled);
    }
}

void PhysXComponent::SetGroupsMask(u32 mask) {
    if (m_actor != nullptr) {
        m_actor->SetGroupsMask(mask);
    }
}

u32 PhysXComponent::GetGroupsMask() const {
    // Gives 0 when there is no actor.
    return m_actor != nullptr ? m_actor->GroupsMask() : 0u;
}

void PhysXComponent::SetKinematic(bool kinematic) {
    m_kinematic = kinematic;
    if (m_actor != nullptr) {
        m_actor->SetKinematic(kinematic);
    }
}

void PhysXComponent::UnfreezeAll() {
    ClearBodyFlags(physics::body_flag::kFrozen);
}

void PhysXComponent::FreezeAll() {
    RaiseBodyFlags(physics::body_flag::kFrozen);
}

void PhysXComponent::FreezePositionY() {
    RaiseBodyFlags(physics::body_flag::kFrozenPosY);
}

// Nothing keeps these flags, so flags raised before the actor exists are lost. The same holds for
// SetGroupsMask and AddTorque.
void PhysXComponent::RaiseBodyFlags(u32 flags) {
    if (m_actor != nullptr) {
        m_actor->RaiseBodyFlags(flags);
    }
}

void PhysXComponent::ClearBodyFlags(u32 flags) {
    if (m_actor != nullptr) {
        m_actor->ClearBodyFlags(flags);
    }
}

void PhysXComponent::ApplyDamping() {
    if (m_actor != nullptr) {
        m_actor->SetLinearDamping(m_damping);
        m_actor->SetAngularDamping(m_damping);
    }
}

void PhysXComponent::SetDamping(float damping) {
    m_damping = damping;
    ApplyDamping();
}

void PhysXComponent::RestoreSleepState() {
    // Re-applies the last state, which SyncToActor refreshes from the actor on each call.
    SetSleeping(m_sleeping);
}

void PhysXComponent::PutToSleep() {
    if (m_actor != nullptr) {
        m_actor->PutToSleep();
    }
}

void PhysXComponent::SetSleeping(bool sleeping) {
    // Kept even without an actor, so a later CreateActor puts the body to sleep when it is made.
    m_sleeping = sleeping;
    if (m_actor == nullptr) {
        return;
    }
    if (sleeping) {
        m_actor->PutToSleep();
    } else {
        m_actor->WakeUp(kWakeCounter);
    }
}

void PhysXComponent::Land() {
    // Turns gravity off and zeroes only the vertical velocity, so horizontal motion carries on.
    SetGravityEnabled(false);
    if (m_actor != nullptr) {
        physics::Vec3 v = m_actor->GetLinearVelocity();
        v.y = 0.0f;
        m_actor->SetLinearVelocity(v);
    }
}

void PhysXComponent::AddTorque(const Vector& torque) {
    if (m_actor != nullptr) {
        m_actor->AddTorque(ToVec3(torque));
    }
}

void PhysXComponent::ApplyParams(const PhysicsParams& params) {
    // The new divisor only affects shapes built by a later CreateActor; the existing actor's
    // masses stay. Radius, extents and mesh name are not taken.
    m_mass_divisor = params.m_mass_divisor;
    m_reserved = params.m_reserved;
    SetSleeping(params.m_sleeping);
    SetDamping(params.m_damping);
}

void PhysXComponent::HandleMessage(BaseMessage* msg, u32 /*fromId*/) {
    if (msg == nullptr || msg->type != MSG_PHYSICS_PIECE_BODY) {
        return;
    }
    if (const PieceBody* piece = PayloadFor<MSG_PHYSICS_PIECE_BODY>(*msg)) {
        TakePieceBody(*piece);
    }
}

void PhysXComponent::TakePieceBody(const PieceBody& piece) {
    const auto* const broken = piece.m_broken != nullptr
                                   ? dynamic_cast<const PhysXComponent*>(
                                         piece.m_broken->GetComponent(ComponentType::Physics))
                                   : nullptr;
    ReleaseActor();
    m_extents = piece.m_half_extents;
    m_radius = piece.m_radius;
    m_shape_kind = piece.m_sphere ? kSphere : kBox;
    m_collision_mesh = "false";
    // Without a broken body, the divisor starts from 1.
    m_mass_divisor = PieceMassDivisor(broken != nullptr ? broken->m_mass_divisor : 1.0f,
                                      piece.m_volume_share, m_object_type == PieceBody::kHeavyType);
    if (broken != nullptr) {
        m_reserved = broken->m_reserved;
    }
    // An unawake piece is put to sleep as CreateActor builds it.
    m_sleeping = !piece.m_awake;
    CreateActor();
    // Set even if no actor was built, so the piece is not rebuilt by Update.
    m_actor_created = true;
    // Pieces that do not fly apart rest where they broke off.
    if (!piece.m_awake || m_actor == nullptr || owner == nullptr || broken == nullptr ||
        broken->m_actor == nullptr || !m_actor->IsDynamic()) {
        return;
    }
    // The piece leaves with the broken body's velocity at its place: the body's own plus
    // its turn's.
    const physics::Vec3 linear = broken->m_actor->GetLinearVelocity();
    const physics::Vec3 angular = broken->m_actor->GetAngularVelocity();
    const Vector turn(angular.x, angular.y, angular.z);
    // The velocity is linear + ω × r. With ω (0, 1, 0), r (2, 0, 0) and linear (1, 0, 0), the
    // piece leaves at (1, 0, -2).
    const Vector velocity = Vector(linear.x, linear.y, linear.z) +
                            turn.Cross(owner->position - piece.m_broken->position);
    m_actor->SetLinearVelocity(ToVec3(velocity));
    // The owner's velocity is set to match the actor's.
    owner->velocity = velocity;
    m_actor->WakeUp(kWakeCounter);
}

float PhysXComponent::GetMass() const {
    return m_actor != nullptr ? m_actor->GetMass() : 0.0f;
}

// Gives the zero vector when there is no actor.
Vector PhysXComponent::GetMassSpaceInertia() const {
    if (m_actor == nullptr) {
        return Vector();
    }
    const physics::Vec3 i = m_actor->GetMassSpaceInertia();
    return Vector(i.x, i.y, i.z);
}
