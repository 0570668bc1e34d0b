/*
 * Lets the robot pick up a unit, a building or its own head with the grab/throw control, carry it
 * in the right hand and throw it. The arm steps free, grabbing, holding, throwing, free through
 * RobotLink's arm state, advanced once per frame by Update. StartGrab and BeginHolding pick the
 * object and play Grab, HoldingStep keeps it in hand while choosing and marking a throw target,
 * and Throw launches it partway into the Throw clip. AttachHeldObject places the object at the
 * hand and gives the camera its sideways shift. Objects other than the head are checked with the
 * AI view or building process before they are touched again.
 */
#include "player/robot_grab.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "animation/joint.h"
#include "animation/skeleton.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/holdable.h"
#include "game/input_state.h"
#include "graphics/particle_system_cpu.h"
#include "platform/physics/types.h"
#include "platform/system/log.h"
#include "player/graphic_looks.h"
#include "player/player_effects.h"
#include "player/robot_camera.h"
#include "player/robot_clips.h"
#include "player/robot_contact.h"
#include "player/robot_head.h"
#include "player/robot_laser.h"
#include "player/robot_link.h"

namespace {

constexpr f32 kPi = std::numbers::pi_v<f32>;
// A press held this long starts a grab while still down, and such a long press skips the search
// for units and buildings unless the head's OffTime is 0 or more.
constexpr f32 kLongPress = 0.35f;
// Seconds into the Grab clip before the object follows the hand.
constexpr f32 kAttachAfter = 0.15f;
// Seconds the object follows the hand into the Throw clip before it leaves.
constexpr f32 kThrowRelease = 0.3f;
// Seconds after a throw before the arm, head and body collide again.
constexpr f32 kPartsPassThrough = 0.75f;
constexpr f32 kThrowSpeed = 250.0f;
constexpr f32 kThrowSpin = 300.0f;
constexpr f32 kThrownLifetime = 3.0f;
using robot_clips::kDefaultBlend;
using robot_clips::kTrackFade;

constexpr const char* kThrowSound = asset_path::kPunchSoundUnprefixed;
constexpr const char* kReticle = "Reticle";

f32 DistanceSq(const Vector& a, const Vector& b) {
    const Vector d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The direction of length 1; a zero vector stays as it is.
Vector Unit(const Vector& d) {
    return Math::Vec3Length(d) > 0.0f ? Vector(Math::Vec3Normalize(d)) : d;
}

// The components of the object that carry the held and thrown marks.
template <typename F> void EachHoldable(GameObject* object, F&& f) {
    // Only the bullet and building components are checked; an object with neither gets no marks.
    for (const u32 type : {ComponentType::Bullet, ComponentType::Building}) {
        if (auto* holdable = dynamic_cast<Holdable*>(object->GetComponent(type))) {
            f(*holdable);
        }
    }
}

ParticleSystemCPU* FindReticle(const GameObject* object) {
    const auto systems = object->components.find(ComponentType::ParticleSystem);
    if (systems == object->components.end()) {
        return nullptr;
    }
    for (Component* c : systems->second) {
        auto* system = dynamic_cast<ParticleSystemCPU*>(c);
        if (system != nullptr && system->m_settings.m_system_name == kReticle) {
            return system;
        }
    }
    return nullptr;
}

void SizeReticle(ParticleSystemCPU& reticle, const ObjectKind& kind) {
    f32 size = 0.0f;
    Vector offset;
    if (kind.Is(ObjectTypeId::kAIBossFlyUFO) || kind.Is(ObjectTypeId::kAIBossFlyMothershipTurret)) {
        size = 20.0f;
    } else if (kind.Is(ObjectTypeId::kAIBossFlyMothershipBFGCore)) {
        size = 25.0f;
        offset = Vector(0.0f, -10.0f, 0.0f);
    } else if (kind.Is(ObjectTypeId::kAIBossFlyMothershipHatch)) {
        size = 30.0f;
        offset = Vector(0.0f, -25.0f, 0.0f);
    } else if (kind.Is(ObjectTypeId::kAIFlyMediumUFO)) {
        size = 12.0f;
    } else {
        // Other kinds keep the reticle's own size and offset.
        return;
    }
    ParticleSettings& s = reticle.m_settings;
    s.m_size_initial_low = s.m_size_initial_high = s.m_size_final_low = s.m_size_final_high = size;
    s.m_offset_position[0] = offset.x;
    s.m_offset_position[1] = offset.y;
    s.m_offset_position[2] = offset.z;
}

} // namespace

RobotGrab::RobotGrab(RobotLink& robot, RobotCamera& camera, RobotHead& head,
                     const RobotLaser& laser)
    : m_robot(robot), m_camera(camera), m_head(head), m_laser(laser) {}

void RobotGrab::ReleaseForHold() {
    const i32 arm = m_robot.ArmState();
    // Relies on the grabbing, holding and throwing states lying between kArmGrabbing and
    // kArmThrowing in value.
    if (arm < RobotLink::kArmGrabbing || arm > RobotLink::kArmThrowing) {
        return;
    }
    GameObject* const held = m_held_object;
    m_held_object = nullptr;
    m_robot.SetArmState(RobotLink::kArmFree);
    // The throw target is unmarked only if the AI view still reports it valid.
    if (m_throw_target != nullptr &&
        m_robot.AskValid<MSG_AI_OBJECT_VALID>(m_throw_target, HANDLER_AI_VIEW_PROCESS)) {
        UnmarkThrowTarget(m_throw_target);
    }
    m_throw_target = nullptr;
    if (held == nullptr) {
        return;
    }
    if (held == m_head.Loose()) {
        // The robot does not stand through a sequence with its head in its hand.
        m_head.PutBack();
        return;
    }
    const bool unit = m_robot.AskValid<MSG_AI_OBJECT_VALID>(held, HANDLER_AI_VIEW_PROCESS);
    // An object neither process still knows is left untouched.
    if (!unit && !m_robot.AskValid<MSG_BUILDING_VALID>(held, HANDLER_BUILDING_PROCESS)) {
        return;
    }
    // Let go where it is, as from a throw without speed: no longer held, it can be hit and
    // grabbed again, touches what it meets and falls; a unit leaves its grabbed state.
    EachHoldable(held, [](Holdable& h) { h.SetThrown(kThrownLifetime, true); });
    if (PhysXComponent* body = RobotLink::BodyOf(held)) {
        body->SetCollisionEnabled(true);
        body->SetSleeping(false);
    }
    if (unit) {
        MessageOf<MSG_THROWN, GameObject*> dropped(held);
        m_robot.Send(dropped, HANDLER_AI_VIEW_PROCESS);
    }
}

void RobotGrab::UnmarkThrowTarget(GameObject* unit) {
    graphic_looks::SetBrightness(*unit, 1.0f);
    if (ParticleSystemCPU* reticle = FindReticle(unit)) {
        player_effects::Remove(*unit, reticle);
    }
}

void RobotGrab::SetPartsCollision(bool enabled) {
    for (const u32 k : {RobotLink::kRightArm, RobotLink::kHead, RobotLink::kBody}) {
        if (PhysXComponent* body = m_robot.PartBody(k)) {
            body->SetCollisionEnabled(enabled);
        }
    }
}

void RobotGrab::Update(float dt) {
    // Cleared each frame, so the camera shift lasts only while AttachHeldObject runs on a boxed
    // object.
    m_camera.SetHeldOffset(Vector(0.0f, 0.0f, 0.0f));
    AnimationController* const anim = m_robot.Animation();
    if (m_robot.Object() == nullptr || anim == nullptr) {
        return;
    }
    const u8 key = m_robot.Input().m_controls[CONTROL_GRAB_THROW];
    const bool laserFiring = m_robot.LaserFiring();

    // The held object may have been destroyed since the last frame. The robot's own head is
    // its own to keep; anything else is asked about before it is read.
    if (m_robot.ArmState() >= RobotLink::kArmGrabbing &&
        m_robot.ArmState() <= RobotLink::kArmThrowing && m_held_object != nullptr &&
        m_held_object != m_head.Loose() &&
        !m_robot.AskValid<MSG_AI_OBJECT_VALID>(m_held_object, HANDLER_AI_VIEW_PROCESS) &&
        !m_robot.AskValid<MSG_BUILDING_VALID>(m_held_object, HANDLER_BUILDING_PROCESS)) {
        anim->DisableTrack(2, kTrackFade);
        m_held_object = nullptr;
        m_robot.SetArmState(RobotLink::kArmFree);
    }

    if (m_robot.ArmState() == RobotLink::kArmFree && !laserFiring) {
        // Counting starts on the press frame; a key still held with the timer at zero, as after a
        // grab fired at the long-press time, does not count again.
        if ((key == INPUT_HELD && m_grab_hold_time > 0.0f) || key == INPUT_PRESSED) {
            m_grab_hold_time += dt;
        }
        // A press released after 0.2 s grabs on release as a short press; one held to 0.35 s grabs
        // at once as a long press.
        if (m_grab_hold_time > 0.0f && (key == INPUT_RELEASED || m_grab_hold_time >= kLongPress)) {
            StartGrab();
        }
    }
    // While the laser fires the timer neither counts nor resets.
    if (!laserFiring && (key == INPUT_RELEASED || key == INPUT_UP)) {
        m_grab_hold_time = 0.0f;
    }

    if (m_robot.ArmState() == RobotLink::kArmGrabbing) {
        m_arm_timer += dt;
        // From 0.15 s on the object is pulled to the hand each frame until the Grab clip ends.
        if (m_arm_timer >= kAttachAfter) {
            AttachHeldObject();
        }
        if (anim->IsAnimationFinished("Grab")) {
            anim->PlayAnimation(2, "Hold", kDefaultBlend);
            m_robot.SetArmState(RobotLink::kArmHolding);
            m_arm_timer = 0.0f;
            // Collision, switched off in BeginHolding, returns once the Grab clip is done.
            if (PhysXComponent* body = RobotLink::BodyOf(m_held_object)) {
                body->SetCollisionEnabled(true);
            }
        }
    }

    if (m_robot.ArmState() == RobotLink::kArmHolding) {
        HoldingStep(key);
    }

    m_head.Regrow(dt);

    // A negative time means no pass-through is running; Throw sets it to 0.
    if (m_parts_collision_time >= 0.0f) {
        m_parts_collision_time += dt;
        if (m_parts_collision_time >= kPartsPassThrough &&
            m_robot.PartBody(RobotLink::kRightArm) != nullptr) {
            m_parts_collision_time = -1.0f;
            SetPartsCollision(true);
        }
    }

    if (m_robot.ArmState() == RobotLink::kArmThrowing) {
        m_arm_timer += dt;
        // Throw runs once: it clears m_held_object, so later frames skip it until the Throw clip
        // finishes and frees the arm.
        if (m_arm_timer <= kThrowRelease) {
            AttachHeldObject();
        } else {
            m_grab_hold_time = 0.0f;
            if (m_held_object != nullptr) {
                Throw();
            }
        }
        if (anim->IsAnimationFinished("Throw")) {
            anim->DisableTrack(2, kTrackFade);
            m_robot.SetArmState(RobotLink::kArmFree);
        }
    }
}

void RobotGrab::StartGrab() {
    m_held_object = nullptr;
    GameObject* taken = nullptr;
    GameObject* const owner = m_robot.Object();
    // A short press, or any press while the head's OffTime is 0 or more, looks for a unit and a
    // building along the camera aim.
    if (m_grab_hold_time < kLongPress || m_head.OffTime() >= 0.0f) {
        const Vector aim = m_camera.Aim();
        GameObject* const unit =
            m_robot.AskObject<MSG_AI_OBJECT_TO_GRAB>(HANDLER_AI_VIEW_PROCESS, owner, aim);
        GameObject* const building =
            m_robot.AskObject<MSG_BUILDING_TO_GRAB>(HANDLER_BUILDING_PROCESS, owner, aim);
        // Distances are measured from 15 units above the robot's position.
        const Vector p = owner->position + Vector(0.0f, 15.0f, 0.0f);
        if (unit != nullptr && building != nullptr) {
            // At equal distances the building is taken.
            taken =
                DistanceSq(building->position, p) > DistanceSq(unit->position, p) ? unit : building;
        } else {
            taken = unit != nullptr ? unit : building;
        }
        // Only a unit is told it was grabbed; a building gets no message.
        if (taken != nullptr && taken == unit) {
            MessageOf<MSG_GRAB, unsigned int> grab(unit->id);
            m_robot.Send(grab, HANDLER_AI_VIEW_PROCESS);
        }
        m_held_object = taken;
    }
    m_grab_hold_time = 0.0f;
    // With nothing found and OffTime negative, the head is pulled off with the laser cooldown
    // passed along; if that returns an object it becomes the held one.
    if (taken == nullptr && m_head.OffTime() < 0.0f) {
        if (GameObject* const head = m_head.PullOff(m_laser.Cooldown())) {
            m_held_object = head;
        }
    }
    if (m_held_object != nullptr) {
        sys::Log() << "PlayerComponent: grabs " << m_held_object->name << " at "
                   << m_held_object->position.x << ", " << m_held_object->position.y << ", "
                   << m_held_object->position.z;
        BeginHolding();
    }
}

void RobotGrab::BeginHolding() {
    GameObject* const held = m_held_object;
    const GameObject* const owner = m_robot.Object();
    // The robot's own head is held turned π about Y; anything else starts from the robot's
    // orientation.
    m_grab_orientation = held == m_head.Loose()
                             ? Math::QuaternionRotationMatrix(Math::MatrixRotationY(kPi))
                             : owner->orientation;
    m_hold_axis = 1;
    if (held->boundingBox != nullptr) {
        const Vector& ext = held->boundingBox->m_extents;
        const f32 e[3] = {ext.x, ext.y, ext.z};
        int i = 0;
        for (int k = 1; k < 3; ++k) {
            if (e[k] > e[i]) {
                i = k;
            }
        }
        // An axis is long when over 20 and more than 1.5 times one other: extents (30, 10, 10)
        // give axis 0 and a −π/2 turn about Z; (15, 40, 12) keep the orientation with axis 1; ties
        // keep the lower index.
        const bool isLong =
            e[i] > 20.0f && (e[i] / e[(i + 1) % 3] > 1.5f || e[i] / e[(i + 2) % 3] > 1.5f);
        if (isLong) {
            // The long axis hangs down the arm.
            if (i == 0) {
                m_grab_orientation =
                    Math::QuaternionRotationMatrix(Math::MatrixRotationZ(-kPi / 2));
            } else if (i == 2) {
                m_grab_orientation =
                    Math::QuaternionRotationMatrix(Math::MatrixRotationX(-kPi / 2));
            }
            m_hold_axis = i;
        }
    }
    EachHoldable(held, [](Holdable& h) { h.SetHeld(); });
    if (PhysXComponent* body = RobotLink::BodyOf(held)) {
        // The body stays non-colliding until Update sees the Grab clip finish.
        body->SetCollisionEnabled(false);
    }
    m_arm_timer = 0.0f;
    m_robot.SetArmState(RobotLink::kArmGrabbing);
    AnimationController* const anim = m_robot.Animation();
    anim->PlayAnimation(2, "Grab", kDefaultBlend);
    // The Grab clip is bent toward the object's position in the robot's local frame.
    anim->AdjustAnimation("Grab",
                          Math::RotateByQuaternion(held->position - owner->position,
                                                   Math::QuaternionInverse(owner->orientation)));
}

void RobotGrab::HoldingStep(u8 key) {
    AttachHeldObject();
    Vector aim = m_camera.Aim();
    // The aim is tipped up by 0.1 before normalizing, so targets are picked slightly above the
    // camera line.
    aim.y += 0.1f;
    aim = Unit(aim);
    GameObject* const candidate = m_robot.AskObject<MSG_AI_OBJECT_TO_THROW_TO>(
        HANDLER_AI_VIEW_PROCESS, m_robot.Object(), aim);
    if (candidate != nullptr) {
        // A highlighted unit shines out while it is the one a throw would hit.
        graphic_looks::SetBrightness(*candidate,
                                     graphic_looks::Highlighted(*candidate) ? 5.0f : 1.0f);
    }
    // A reticle is made once per candidate; one already present is kept.
    if (candidate != nullptr && FindReticle(candidate) == nullptr) {
        if (ParticleSystemCPU* reticle = m_robot.CreateEffect(kReticle, candidate->position)) {
            SizeReticle(*reticle, robot_contact::KindOf(*candidate));
            player_effects::Attach(*candidate, reticle);
        }
    }
    // The previous target loses its brightness and reticle when another or none is chosen.
    if (m_throw_target != nullptr && m_throw_target != candidate &&
        m_robot.AskValid<MSG_AI_OBJECT_VALID>(m_throw_target, HANDLER_AI_VIEW_PROCESS)) {
        UnmarkThrowTarget(m_throw_target);
    }
    m_throw_target = candidate;
    // A throw starts only on the press frame and never while the laser fires.
    if (m_robot.ArmState() == RobotLink::kArmHolding && !m_robot.LaserFiring() &&
        key == INPUT_PRESSED) {
        m_robot.Animation()->PlayAnimation(2, "Throw", kDefaultBlend);
        m_robot.PlayOnce(kThrowSound, 1.0f);
        if (m_throw_target != nullptr &&
            m_robot.AskValid<MSG_AI_OBJECT_VALID>(m_throw_target, HANDLER_AI_VIEW_PROCESS)) {
            graphic_looks::SetHighlight(*m_throw_target, false);
            UnmarkThrowTarget(m_throw_target);
        }
        m_robot.SetArmState(RobotLink::kArmThrowing);
        m_arm_timer = 0.0f;
    }
}

void RobotGrab::Throw() {
    GameObject* const held = m_held_object;
    const GameObject* const owner = m_robot.Object();
    const Vector a = m_camera.Aim();
    const bool targeted = m_throw_target != nullptr && m_robot.AskValid<MSG_AI_OBJECT_VALID>(
                                                           m_throw_target, HANDLER_AI_VIEW_PROCESS);
    Vector d = a;
    if (targeted) {
        d = m_throw_target->position - held->position;
        // Targeted throws are lifted by 22·s³ with s the distance over 300: 300 units give a lift
        // of 22, 150 give 2.75. The result has length 2, so the throw speed is 500.
        const f32 s = Math::Vec3Length(d) * 0.0033333334f;
        d.y += 22.0f * s * s * s;
        d = Vector(Math::Vec3Normalize(d)) * 2.0f;
    }
    // Half the robot's velocity is added only when d matches the aim, as for an untargeted throw
    // along a unit-length aim.
    const f32 along = d.x * a.x + d.y * a.y + d.z * a.z;
    const Vector base =
        std::fabs(along - 1.0f) < 0.0000099999997f ? owner->velocity * 0.5f : Vector();
    const f32 k = targeted ? 0.1f : 1.0f;
    held->SetVelocity(d * kThrowSpeed + base * k);
    sys::Log() << "PlayerComponent: throws " << held->name << " at " << held->velocity.x << ", "
               << held->velocity.y << ", " << held->velocity.z;
    MessageOf<MSG_THROWN, GameObject*> thrown(held);
    m_robot.Send(thrown, HANDLER_AI_VIEW_PROCESS);
    const bool spent = m_throw_target == nullptr;
    // The second SetThrown argument is true only for a throw without a target.
    EachHoldable(held, [spent](Holdable& h) { h.SetThrown(kThrownLifetime, spent); });
    if (PhysXComponent* body = RobotLink::BodyOf(held)) {
        body->SetDamping(0.0f);
        if (body->GetActor() != nullptr) {
            body->ApplyDamping();
        }
        // The spin torque scales with the body's mass-space inertia and its mass.
        body->AddTorque(body->GetMassSpaceInertia() * kThrowSpin * body->GetMass());
        body->SetKinematic(false);
        body->ClearBodyFlags(physics::body_flag::kFrozen);
    }
    if (held == m_head.Loose()) {
        m_head.Thrown();
    }
    // The pass-through timer starts whenever the arm has a body, but the parts are switched off
    // only when the arm also has a bounding sphere.
    if (m_robot.PartBody(RobotLink::kRightArm) != nullptr) {
        m_parts_collision_time = 0.0f;
        GameObject* const arm = m_robot.Part(RobotLink::kRightArm);
        if (arm != nullptr && arm->boundingSphere != nullptr) {
            // The robot's own body does not stop what it has just thrown.
            SetPartsCollision(false);
        }
    }
    m_held_object = nullptr;
    m_throw_target = nullptr;
}

void RobotGrab::AttachHeldObject() {
    GameObject* const held = m_held_object;
    if (held == nullptr) {
        return;
    }
    GameObject* hand = m_robot.Part(RobotLink::kRightArm);
    const AnimationController* const anim = m_robot.Animation();
    // The owner of the skeleton's right-arm joint is preferred over the right-arm part.
    if (anim != nullptr && anim->m_skeleton != nullptr &&
        anim->m_skeleton->m_joints.size() > Skeleton::kRightArm) {
        if (auto* joint = dynamic_cast<JointComponent*>(
                anim->m_skeleton->m_joints[Skeleton::kRightArm].get())) {
            if (joint->owner != nullptr) {
                hand = joint->owner;
            }
        }
    }
    if (hand == nullptr) {
        return;
    }
    // The object hangs 3 units below the hand; billboards sit at the hand.
    Vector o(0.0f, -3.0f, 0.0f);
    if (robot_contact::KindOf(*held).In(TypeFamily::kBillboard)) {
        o.y += 3.0f;
    }
    f32 e[3] = {0.0f, 0.0f, 0.0f};
    if (held->boundingBox != nullptr) {
        const Vector& ext = held->boundingBox->m_extents;
        e[0] = ext.x;
        e[1] = ext.y;
        e[2] = ext.z;
    }
    // A hold axis outside 0..2 falls back to 1.
    const int axis = m_hold_axis >= 0 && m_hold_axis < 3 ? m_hold_axis : 1;
    // Bodies with a box hang lower by their extent along the hold axis, one more unit when it is 1
    // or less: extent 8 gives −11.
    if (RobotLink::BodyOf(held) != nullptr && held->boundingBox != nullptr) {
        o.y -= e[axis];
        if (e[axis] <= 1.0f) {
            o.y -= 1.0f;
        }
    }
    held->SetPosition(hand->position + Math::RotateByQuaternion(o, hand->orientation));
    held->SetOrientation(Math::QuaternionMultiply(hand->orientation, m_grab_orientation));
    // The camera moves aside by a tenth of the width across the hold axis beyond 5: extents (30,
    // 10, 10) on axis 0 give √200 ≈ 14.1, a shift of −0.91.
    if (held->boundingBox != nullptr) {
        f32 v[3] = {e[0], e[1], e[2]};
        v[axis] = 0.0f;
        const f32 across = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        m_camera.SetHeldOffset(Vector(-std::max((across - 5.0f) * 0.1f, 0.0f), 0.0f, 0.0f));
    }
}
