/*
 * Builds the physics engine's rigid bodies behind the game's Actor interface and carries calls
 * from that interface through to them. ActorBody::Build checks the shape descriptions and splits
 * solids from planes. For the solids, BuildSolidBody gets per-shape masses from SolidMasses, one
 * plain or compound shape from SolidShape, and one btRigidBody, whose pose is shifted to the
 * centre of mass when the shapes are compound; each plane gets its own massless body. Mass and
 * inertia stay in game units in m_mass and m_inertia and are scaled by kEngineMassPerGameMass only
 * when handed to the engine, so later changes of kind or mass can rebuild the engine's values from
 * them. Actor's methods reach their ActorBody by static_cast and either change the engine body at
 * once or store state (impulses, forces, damping, flags) in ActorBody fields that nothing here
 * applies.
 */
#include "platform/physics/actor.h"

#include <cmath>

#include "platform/physics/allocator_hook.h"
#include "platform/physics/world.h"

namespace physics {
namespace {

// Sleep below these speeds; the game's units are a tenth of a metre (gravity 98.1).
constexpr btScalar kLinearSleepSpeed = 1.5f;
constexpr btScalar kAngularSleepSpeed = 0.5f;
constexpr btScalar kPi = 3.14159265358979f;

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 ToVec3(const btVector3& v) {
    return Vec3{v.x(), v.y(), v.z()};
}
btTransform ToBt(const Pose& pose) {
    const Quat& q = pose.orientation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(pose.position));
}

// Rejects infinity as well as zero, negatives and NaN, so one check covers every size and mass a
// description can give.
bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

// A plane needs only a nonzero normal, because Build normalizes it; a box needs all three
// half-extents positive. A kind not listed fails.
bool ValidShape(const ShapeDesc& shape) {
    switch (shape.kind) {
    case ShapeKind::kBox:
        return Positive(shape.halfExtents.x) && Positive(shape.halfExtents.y) &&
               Positive(shape.halfExtents.z);
    case ShapeKind::kSphere:
        return Positive(shape.radius);
    case ShapeKind::kPlane:
        return ToBt(shape.planeNormal).length2() > 0;
    }
    return false;
}

// Only reached for solids, so anything not a box is a sphere. Example: half-extents 1, 2, 3 give
// 8*1*2*3 = 48; radius 1 gives about 4.19.
float Volume(const ShapeDesc& shape) {
    if (shape.kind == ShapeKind::kBox) {
        return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    }
    return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
}

// An exact test: a pose equal to identity only up to rounding, or with w = -1, fails it and takes
// the compound path in SolidShape, which still gives the right result.
bool IsIdentity(const Pose& pose) {
    const Quat& q = pose.orientation;
    return pose.position.x == 0 && pose.position.y == 0 && pose.position.z == 0 && q.x == 0 &&
           q.y == 0 && q.z == 0 && q.w == 1;
}

// Assumes every Actor reaching these methods is an ActorBody; there is no check.
ActorBody& Body(Actor* actor) {
    return *static_cast<ActorBody*>(actor);
}
const ActorBody& Body(const Actor* actor) {
    return *static_cast<const ActorBody*>(actor);
}

} // namespace

// Only references and the kind are stored; no engine object exists until Build succeeds.
ActorBody::ActorBody(Scene& scene, World& world, const ActorDesc& desc, std::uint32_t serial)
    : Actor(scene, desc.userData), m_world(world), m_serial(serial), m_kind(desc.body) {}

ActorBody::~ActorBody() = default;

// Called again after each mass or inertia change and on leaving the kinematic kind; the scaled
// values live only in the engine body.
void ActorBody::SetEngineMass() {
    m_body->setMassProps(m_mass * kEngineMassPerGameMass, m_inertia * kEngineMassPerGameMass);
    m_body->updateInertiaTensor();
}

// Every check that can fail runs before any engine object is made, so a false return leaves
// nothing half built.
bool ActorBody::Build(const ActorDesc& desc) {
    std::vector<const ShapeDesc*> solids;
    std::vector<const ShapeDesc*> planes;
    for (const ShapeDesc& shape : desc.shapes) {
        if (!ValidShape(shape)) {
            return false;
        }
        (shape.kind == ShapeKind::kPlane ? planes : solids).push_back(&shape);
    }
    if (solids.empty() && planes.empty()) {
        return false;
    }
    // A static actor may have planes only, solids only or both; a moving one needs at least one
    // solid and no plane.
    if (m_kind != BodyKind::kStatic && (solids.empty() || !planes.empty())) {
        return false; // a body cannot carry an infinite plane
    }
    // Triggers are all or nothing among the solids; an actor of planes only is never a trigger.
    m_trigger = !solids.empty() && solids.front()->trigger;
    for (const ShapeDesc* shape : solids) {
        if (shape->trigger != m_trigger) {
            return false;
        }
    }
    m_collision = true;
    m_gravity = desc.gravity;
    m_groups_mask = desc.groupsMask;
    // Only the frozen-axis bits of the given flags are kept.
    m_body_flags = desc.bodyFlags & body_flag::kFrozen;
    m_linear_damping = std::max(0.0f, desc.linearDamping);
    m_angular_damping = std::max(0.0f, desc.angularDamping);
    // One material serves the whole actor: the first solid's, else the first plane's.
    m_material = solids.empty() ? planes.front()->material : solids.front()->material;
    const btTransform actorTransform = ToBt(desc.pose);

    if (!solids.empty()) {
        BuildSolidBody(desc, solids, actorTransform);
    }
    for (const ShapeDesc* plane : planes) {
        m_shapes.push_back(std::make_unique<btStaticPlaneShape>(
            ToBt(plane->planeNormal).normalized(), plane->planeDistance));
        // Mass 0 makes each plane an unmoving engine body; planes sit at the actor's pose with no
        // centre-of-mass shift.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_shapes.back().get());
        info.m_startWorldTransform = actorTransform;
        info.m_restitution = 0;
        m_planes.push_back(std::make_unique<btRigidBody>(info));
        m_planes.back()->setUserPointer(this);
    }
    return true;
}

// Also makes the engine shapes, in the same order as solids, so m_shapes[i] is solids[i]'s shape;
// SolidShape relies on that and on m_shapes being empty before. A shape's own positive mass wins,
// else density times volume.
std::vector<btScalar> ActorBody::SolidMasses(const ActorDesc& desc,
                                             const std::vector<const ShapeDesc*>& solids,
                                             btScalar& total) {
    std::vector<btScalar> masses;
    for (const ShapeDesc* shape : solids) {
        if (shape->kind == ShapeKind::kBox) {
            m_shapes.push_back(std::make_unique<btBoxShape>(ToBt(shape->halfExtents)));
        } else {
            m_shapes.push_back(std::make_unique<btSphereShape>(shape->radius));
        }
        masses.push_back(Positive(shape->mass) ? shape->mass
                                               : std::max(0.0f, desc.density) * Volume(*shape));
    }
    total = 0;
    for (const btScalar mass : masses) {
        total += mass;
    }
    // Example: shapes weighing 2 and 6 with a given mass of 4 become 1 and 3; if they weighed
    // nothing, 4 is split as 2 and 2.
    if (Positive(desc.mass)) {
        // A given mass keeps the shapes' share of it.
        for (btScalar& mass : masses) {
            mass = total > 0 ? mass * desc.mass / total
                             : desc.mass / static_cast<btScalar>(masses.size());
        }
        total = desc.mass;
    } else if (!(total > 0) || !std::isfinite(total)) {
        // Nothing weighs anything: a unit mass spread evenly keeps the body usable.
        for (btScalar& mass : masses) {
            // Also catches a total that overflowed to infinity, e.g. from a huge density.
            mass = 1.0f / static_cast<btScalar>(masses.size());
        }
        total = 1.0f;
    }
    return masses;
}

btCollisionShape* ActorBody::SolidShape(const std::vector<const ShapeDesc*>& solids,
                                        std::vector<btScalar>& masses, btScalar total) {
    // A single shape at the actor's origin is used directly, with no centre-of-mass offset.
    if (solids.size() == 1 && IsIdentity(solids.front()->localPose)) {
        btCollisionShape* shape = m_shapes.front().get();
        shape->calculateLocalInertia(total, m_inertia);
        return shape;
    }
    // The compound is pushed after the solid shapes, so m_shapes.front() stays the first solid.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
    for (std::size_t i = 0; i < solids.size(); ++i) {
        compound->addChildShape(ToBt(solids[i]->localPose), m_shapes[i].get());
    }
    if (m_kind != BodyKind::kStatic) {
        // The body turns about its centre of mass: children move into that frame.
        btTransform principal;
        // Gives the frame at the centre of mass along the principal axes, and the inertia in it.
        // Example: two equal boxes at x=0 and x=2 give an origin at x=1, and the children move to
        // x=-1 and x=+1.
        compound->calculatePrincipalAxisTransform(masses.data(), principal, m_inertia);
        for (int i = 0; i < compound->getNumChildShapes(); ++i) {
            compound->updateChildTransform(i, principal.inverse() * compound->getChildTransform(i),
                                           false);
        }
        // The bounds are stale once the children have moved.
        compound->recalculateLocalAabb();
        m_centre_of_mass = principal;
        m_offset_centre = true;
    }
    btCollisionShape* shape = compound.get();
    m_shapes.push_back(std::move(compound));
    return shape;
}

void ActorBody::BuildSolidBody(const ActorDesc& desc, const std::vector<const ShapeDesc*>& solids,
                               const btTransform& actorTransform) {
    btScalar total = 0;
    std::vector<btScalar> masses = SolidMasses(desc, solids, total);
    // A static actor weighs nothing, though its total was computed.
    m_mass = m_kind != BodyKind::kStatic ? total : 0.0f;
    btCollisionShape* bodyShape = SolidShape(solids, masses, total);
    // A given inertia overrides the computed one only when all three parts are positive.
    if (desc.inertia.x > 0 && desc.inertia.y > 0 && desc.inertia.z > 0) {
        m_inertia = ToBt(desc.inertia);
    }
    const bool dynamic = m_kind == BodyKind::kDynamic;
    // Only a dynamic body gets mass in the engine; a kinematic one still keeps m_mass and
    // m_inertia so that leaving the kinematic kind can restore them.
    btRigidBody::btRigidBodyConstructionInfo info(
        dynamic ? m_mass * kEngineMassPerGameMass : 0, nullptr, bodyShape,
        dynamic ? m_inertia * kEngineMassPerGameMass : btVector3(0, 0, 0));
    // The engine body sits at the centre of mass; ActorTransform undoes this shift.
    info.m_startWorldTransform = actorTransform * m_centre_of_mass;
    info.m_restitution = 0;
    m_body = std::make_unique<btRigidBody>(info);
    m_body->setUserPointer(this);
    // In game units: 1.5 is 0.15 metres per second.
    m_body->setSleepingThresholds(kLinearSleepSpeed, kAngularSleepSpeed);
    if (m_kind == BodyKind::kKinematic) {
        m_body->setCollisionFlags(m_body->getCollisionFlags() |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is never put to sleep, so each move made to it takes effect.
        m_body->setActivationState(DISABLE_DEACTIVATION);
    }
    if (m_trigger) {
        // A trigger is still detected in overlaps but pushes nothing.
        m_body->setCollisionFlags(m_body->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    if (!m_gravity) {
        m_body->setFlags(m_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    if (Positive(desc.ccdMotionThreshold)) {
        // The game gives a speed; the engine wants a distance per step.
        m_body->setCcdMotionThreshold(desc.ccdMotionThreshold * Scene::kStep);
        m_body->setCcdSweptSphereRadius(std::max(0.0f, desc.ccdSweptRadius));
    }
    ApplyFrozenAxes();
}

// Needs a successful Build; the bounds update lets broadphase queries see the body at its pose
// before any step.
void ActorBody::AddToWorld() {
    btDiscreteDynamicsWorld& dynamics = *m_world.m_dynamics;
    if (m_body) {
        dynamics.addRigidBody(m_body.get());
        if (!m_gravity) {
            m_body->setGravity(btVector3(0, 0, 0));
        }
        dynamics.updateSingleAabb(m_body.get());
    }
    for (const auto& plane : m_planes) {
        dynamics.addRigidBody(plane.get());
    }
}

// Counts overlaps of bounding boxes in the broadphase, not contacts; a proxy overlapping two of
// the actor's bodies counts twice, and once the actor is added its own proxies count too.
int ActorBody::OverlapsOnAdding() const {
    struct Counter final : btBroadphaseAabbCallback {
        int count = 0;
        bool process(const btBroadphaseProxy*) override {
            ++count;
            return true;
        }
    };
    Counter counter;
    btBroadphaseInterface& broadphase = *m_world.m_broadphase;
    const auto query = [&](const btRigidBody& body) {
        btVector3 low;
        btVector3 high;
        body.getCollisionShape()->getAabb(body.getWorldTransform(), low, high);
        broadphase.aabbTest(low, high, counter);
    };
    if (m_body) {
        query(*m_body);
    }
    for (const auto& plane : m_planes) {
        query(*plane);
    }
    return counter.count;
}

void ActorBody::RemoveFromWorld() {
    btDiscreteDynamicsWorld& dynamics = *m_world.m_dynamics;
    if (m_body) {
        dynamics.removeRigidBody(m_body.get());
    }
    for (const auto& plane : m_planes) {
        dynamics.removeRigidBody(plane.get());
    }
}

void ActorBody::RefreshProxies() {
    // New proxies drop the cached pairs and manifolds and meet the filter again.
    btDiscreteDynamicsWorld& dynamics = *m_world.m_dynamics;
    // Only the solid body's bounds are updated; planes never move.
    if (m_body) {
        dynamics.refreshBroadphaseProxy(m_body.get());
        dynamics.updateSingleAabb(m_body.get());
    }
    for (const auto& plane : m_planes) {
        dynamics.refreshBroadphaseProxy(plane.get());
    }
}

// A material index out of range gives friction 0 instead of failing.
void ActorBody::ApplyFriction(const std::vector<Material>& materials) {
    const btScalar friction =
        m_material < materials.size() ? materials[m_material].dynamicFriction : 0.0f;
    if (m_body) {
        m_body->setFriction(friction);
    }
    for (const auto& plane : m_planes) {
        plane->setFriction(friction);
    }
}

btTransform ActorBody::ActorTransform() const {
    if (!m_body) {
        // An actor of planes only takes its first plane's pose; every plane was made at the
        // actor's pose.
        return m_planes.front()->getWorldTransform();
    }
    return m_offset_centre ? m_body->getWorldTransform() * m_centre_of_mass.inverse()
                           : m_body->getWorldTransform();
}

// Needs m_body; callers only reach here through IsDynamic, which the Build checks tie to having
// solids.
void ActorBody::SetActorTransform(const btTransform& transform) {
    // Both the pose and the one a kinematic body's speed is measured from move, so the jump
    // is a teleport, not a motion.
    m_body->setCenterOfMassTransform(m_offset_centre ? transform * m_centre_of_mass : transform);
    m_world.m_dynamics->updateSingleAabb(m_body.get());
}

// Relies on the Y and Z flags lying one and two bits above X. Example: with kFrozenPosY set,
// velocity (1, 2, 3) becomes (1, 0, 3).
btVector3 ActorBody::FrozenVelocity(const btVector3& velocity, bool angular) const {
    const std::uint32_t x = angular ? body_flag::kFrozenRotX : body_flag::kFrozenPosX;
    return btVector3((m_body_flags & x) ? 0 : velocity.x(),
                     (m_body_flags & (x << 1)) ? 0 : velocity.y(),
                     (m_body_flags & (x << 2)) ? 0 : velocity.z());
}

// Factors of 0 stop the solver from changing a frozen axis, and the present velocity on it is
// zeroed too, so nothing already moving keeps drifting.
void ActorBody::ApplyFrozenAxes() {
    if (!m_body) {
        return;
    }
    m_body->setLinearFactor(FrozenVelocity(btVector3(1, 1, 1), false));
    m_body->setAngularFactor(FrozenVelocity(btVector3(1, 1, 1), true));
    m_body->setLinearVelocity(FrozenVelocity(m_body->getLinearVelocity(), false));
    m_body->setAngularVelocity(FrozenVelocity(m_body->getAngularVelocity(), true));
}

// ---------------------------------------------------------------------------------------

bool Actor::IsDynamic() const {
    // True for kinematic bodies as well; only static actors are excluded.
    return Body(this).m_kind != BodyKind::kStatic;
}

bool Actor::IsKinematic() const {
    return Body(this).m_kind == BodyKind::kKinematic;
}

Vec3 Actor::GetPosition() const {
    return ToVec3(Body(this).ActorTransform().getOrigin());
}

Quat Actor::GetOrientation() const {
    const btQuaternion q = Body(this).ActorTransform().getRotation();
    return Quat{q.x(), q.y(), q.z(), q.w()};
}

void Actor::SetPosition(const Vec3& position) {
    ActorBody& body = Body(this);
    // Static actors cannot be moved this way; kinematic and dynamic ones are teleported.
    if (!IsDynamic()) {
        return;
    }
    const detail::AllocatorScope scope(body.m_world.m_allocator);
    btTransform transform = body.ActorTransform();
    transform.setOrigin(ToBt(position));
    body.SetActorTransform(transform);
}

void Actor::SetOrientation(const Quat& orientation) {
    ActorBody& body = Body(this);
    if (!IsDynamic()) {
        return;
    }
    const detail::AllocatorScope scope(body.m_world.m_allocator);
    btTransform transform = body.ActorTransform();
    transform.setRotation(
        btQuaternion(orientation.x, orientation.y, orientation.z, orientation.w).normalized());
    body.SetActorTransform(transform);
}

Vec3 Actor::GetLinearVelocity() const {
    const ActorBody& body = Body(this);
    // An actor of planes only reports zero motion.
    return body.m_body ? ToVec3(body.m_body->getLinearVelocity()) : Vec3{};
}

Vec3 Actor::PendingImpulse() const {
    return ToVec3(Body(this).m_pending_impulse);
}

Vec3 Actor::GetAngularVelocity() const {
    const ActorBody& body = Body(this);
    return body.m_body ? ToVec3(body.m_body->getAngularVelocity()) : Vec3{};
}

void Actor::SetLinearVelocity(const Vec3& velocity) {
    ActorBody& body = Body(this);
    if (!body.IsMovingBody()) {
        return;
    }
    // Frozen axes are dropped first; a zero velocity leaves a sleeping body asleep.
    const btVector3 v = body.FrozenVelocity(ToBt(velocity), false);
    body.m_body->setLinearVelocity(v);
    if (!v.isZero()) {
        body.m_body->activate(true);
    }
}

void Actor::SetAngularVelocity(const Vec3& velocity) {
    ActorBody& body = Body(this);
    if (!body.IsMovingBody()) {
        return;
    }
    const btVector3 v = body.FrozenVelocity(ToBt(velocity), true);
    body.m_body->setAngularVelocity(v);
    if (!v.isZero()) {
        body.m_body->activate(true);
    }
}

namespace {
// The member pointer picks which accumulator grows; repeated calls add up, and nothing reaches the
// engine here.
void Push(ActorBody& body, btVector3 ActorBody::*pending, const Vec3& amount, bool wake) {
    if (!body.IsMovingBody()) {
        return;
    }
    body.*pending += ToBt(amount);
    body.m_has_pending = true;
    if (wake) {
        body.m_body->activate(true);
    }
}
} // namespace

void Actor::AddImpulse(const Vec3& impulse, bool wake) {
    Push(Body(this), &ActorBody::m_pending_impulse, impulse, wake);
}
void Actor::AddSmoothImpulse(const Vec3& impulse, bool wake) {
    Push(Body(this), &ActorBody::m_pending_smooth_impulse, impulse, wake);
}
void Actor::AddForce(const Vec3& force, bool wake) {
    Push(Body(this), &ActorBody::m_pending_force, force, wake);
}
void Actor::AddTorque(const Vec3& torque, bool wake) {
    Push(Body(this), &ActorBody::m_pending_torque, torque, wake);
}

void Actor::SetLinearDamping(float c) {
    // NaN or infinity becomes 0, and negatives are clamped to 0.
    Body(this).m_linear_damping = std::isfinite(c) ? std::max(0.0f, c) : 0.0f;
}
void Actor::SetAngularDamping(float c) {
    Body(this).m_angular_damping = std::isfinite(c) ? std::max(0.0f, c) : 0.0f;
}
float Actor::LinearDamping() const {
    return Body(this).m_linear_damping;
}
float Actor::AngularDamping() const {
    return Body(this).m_angular_damping;
}

void Actor::SetGravityEnabled(bool enabled) {
    ActorBody& body = Body(this);
    // Kept even without a solid body, so an actor of planes only still reports what was set.
    body.m_gravity = enabled;
    if (!body.m_body) {
        return;
    }
    btRigidBody& rigid = *body.m_body;
    if (enabled) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // A body's own gravity overrides the world's, so turning it on copies the world's current
        // vector.
        rigid.setGravity(body.m_world.m_gravity);
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

bool Actor::GravityEnabled() const {
    return Body(this).m_gravity;
}

void Actor::RaiseBodyFlags(std::uint32_t flags) {
    ActorBody& body = Body(this);
    // Only frozen-axis bits are raised; ApplyFrozenAxes then zeroes motion on the newly frozen
    // axes.
    body.m_body_flags |= flags & body_flag::kFrozen;
    body.ApplyFrozenAxes();
}

void Actor::ClearBodyFlags(std::uint32_t flags) {
    ActorBody& body = Body(this);
    body.m_body_flags &= ~flags;
    body.ApplyFrozenAxes();
}

std::uint32_t Actor::BodyFlags() const {
    return Body(this).m_body_flags;
}

void Actor::SetCollisionEnabled(bool enabled) {
    ActorBody& body = Body(this);
    // Skipping an unchanged value avoids a refresh, which would drop cached contacts.
    if (body.m_collision == enabled) {
        return;
    }
    body.m_collision = enabled;
    const detail::AllocatorScope scope(body.m_world.m_allocator);
    body.RefreshProxies();
}

bool Actor::CollisionEnabled() const {
    return Body(this).m_collision;
}

void Actor::SetGroupsMask(std::uint32_t mask) {
    ActorBody& body = Body(this);
    if (body.m_groups_mask == mask) {
        return;
    }
    body.m_groups_mask = mask;
    const detail::AllocatorScope scope(body.m_world.m_allocator);
    body.RefreshProxies();
}

std::uint32_t Actor::GroupsMask() const {
    return Body(this).m_groups_mask;
}

void Actor::SetKinematic(bool kinematic) {
    ActorBody& body = Body(this);
    // Static actors cannot change kind, and the same kind is a no-op.
    if (!IsDynamic() || IsKinematic() == kinematic) {
        return;
    }
    const detail::AllocatorScope scope(body.m_world.m_allocator);
    btRigidBody& rigid = *body.m_body;
    body.m_resting_as_made = false;
    // Re-adding lets the world put the body in the broadphase group of its new kind.
    body.RemoveFromWorld();
    if (kinematic) {
        body.m_kind = BodyKind::kKinematic;
        // Mass 0 makes the engine treat it as kinematic while m_mass keeps the game mass for a
        // later return.
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        // Pending pushes are dropped so they cannot act on the body once it turns dynamic again.
        body.m_has_pending = false;
        body.m_pending_impulse.setZero();
        body.m_pending_smooth_impulse.setZero();
        body.m_pending_force.setZero();
        body.m_pending_torque.setZero();
    } else {
        body.m_kind = BodyKind::kDynamic;
        rigid.setCollisionFlags(rigid.getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass comes back from m_mass and m_inertia; the body wakes with its slow time reset.
        body.SetEngineMass();
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0);
        body.ApplyFrozenAxes();
    }
    body.AddToWorld();
}

void Actor::PutToSleep() {
    ActorBody& body = Body(this);
    if (!body.IsMovingBody()) {
        return;
    }
    body.m_body->setLinearVelocity(btVector3(0, 0, 0));
    body.m_body->setAngularVelocity(btVector3(0, 0, 0));
    body.m_body->forceActivationState(ISLAND_SLEEPING);
    // Marked as resting as made only while m_stepped_awake is still false.
    if (!body.m_stepped_awake) {
        body.m_resting_as_made = true;
    }
}

void Actor::WakeUp(float wakeCounter) {
    ActorBody& body = Body(this);
    if (!body.IsMovingBody()) {
        return;
    }
    body.m_body->forceActivationState(ACTIVE_TAG);
    // The body sleeps once its slow time passes the world's delay; starting it below zero
    // by the counter keeps it awake that long.
    body.m_body->setDeactivationTime(kSleepDelay - std::max(0.0f, wakeCounter));
}

bool Actor::IsSleeping() const {
    const ActorBody& body = Body(this);
    // Static actors and actors of planes only never report sleeping.
    return body.IsMovingBody() && body.m_body->getActivationState() == ISLAND_SLEEPING;
}

float Actor::GetMass() const {
    return Body(this).m_mass;
}

Vec3 Actor::GetMassSpaceInertia() const {
    return ToVec3(Body(this).m_inertia);
}

void Actor::SetMass(float mass) {
    ActorBody& body = Body(this);
    // Non-positive and non-finite masses are ignored; a kinematic actor keeps the new mass for
    // when it turns dynamic.
    if (!IsDynamic() || !Positive(mass)) {
        return;
    }
    body.m_mass = mass;
    if (body.IsMovingBody()) {
        body.SetEngineMass();
    }
}

void Actor::SetMassSpaceInertia(const Vec3& inertia) {
    ActorBody& body = Body(this);
    // Written as positive tests, so a NaN part fails them and is ignored.
    if (!IsDynamic() || !(inertia.x > 0 && inertia.y > 0 && inertia.z > 0)) {
        return;
    }
    body.m_inertia = ToBt(inertia);
    if (body.IsMovingBody()) {
        body.SetEngineMass();
    }
}

} // namespace physics
