/*
 * Runs the robot's head laser. Update charges shots from the two laser keys, fires them through
 * Fire, and ages each beam in m_laser_beams until FinishBeam hits the target and drops the beam. A
 * quick shot takes a target from the AI view process, or else a random end point, and shows its
 * beam at once. A charged shot always aims at an end point 400 ahead, plays the Laser clip,
 * schedules a sweep of radial forces, and shows its beam only from 0.75 s to 1.75 s of age. Beam
 * graphics are driven by creation, update and deletion messages to the graphics process, and
 * ActiveLaserBeam::created records whether a graphic exists.
 */
#include "player/robot_laser.h"

#include <algorithm>
#include <utility>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/input_state.h"
#include "game/laser_beam_info.h"
#include "game/radial_force.h"
#include "graphics/particle_system_cpu.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"
#include "player/player_effects.h"
#include "player/robot_camera.h"
#include "player/robot_clips.h"
#include "player/robot_contact.h"
#include "player/robot_grab.h"
#include "player/robot_head.h"
#include "player/robot_jump.h"
#include "player/robot_link.h"
#include "player/robot_locomotion.h"
#include "player/robot_sounds.h"

namespace {

// Holding or releasing a laser key for 0.4 s in total charges the shot.
constexpr f32 kChargeTime = 0.4f;
// A quick beam is shown, and ends, after 0.35 s of age.
constexpr f32 kQuickLength = 0.35f;
constexpr f32 kChargedDelay = 0.75f;
// Seconds after a charged shot ends before any shot can fire again.
constexpr f32 kCooldown = 6.0f;
constexpr f32 kQuickWidth = 3.0f;
constexpr f32 kChargedWidth = 6.0f;
// How far along the aim a charged shot's end point is placed.
constexpr f32 kChargedReach = 400.0f;
using robot_clips::kDefaultBlend;

constexpr const char* kLaserSound = robot_sounds::kLaser;
// Name of every end-point object; Fire compares target names with it to skip the explosion.
constexpr const char* kEndPoint = "Empty";
// Eye point in the head's local frame where beams start.
const Vector kEyeOffset(0.0f, -0.25f, -0.75f);

Component* BeamGraphic(const GameObject* beam) {
    return beam != nullptr ? beam->GetComponent(ComponentType::Graphic) : nullptr;
}

Vector Offset(const GameObject& object, const Vector& local) {
    return object.position + Math::RotateByQuaternion(local, object.orientation);
}

} // namespace

RobotLaser::RobotLaser(RobotLink& robot, const RobotCamera& camera, const RobotHead& head,
                       const RobotGrab& grab, RobotLocomotion& walk, const RobotJump& jump)
    : m_robot(robot), m_camera(camera), m_head(head), m_grab(grab), m_walk(walk), m_jump(jump) {}

void RobotLaser::StopForHold() {
    m_robot.SetLaserFiring(false);
    // Both keys' hold totals are cleared, so charging starts over after the hold.
    std::fill(std::begin(m_laser_hold_time), std::end(m_laser_hold_time), 0.0f);
    // No beam stays on screen through the hold, nor comes back after it.
    for (const ActiveLaserBeam& beam : m_laser_beams) {
        // Only beams whose graphic was created send a deletion; every beam object is deleted
        // either way. End points stay in m_laser_end_points.
        if (beam.created) {
            LaserBeamInfo info;
            info.m_width = beam.charged ? kChargedWidth : kQuickWidth;
            SendBeam<MSG_GRAPHICS_LASER_BEAM_DELETION>(beam, info);
        }
        m_robot.DeleteObject(beam.beam_object);
    }
    m_laser_beams.clear();
}

template <u32 Id>
void RobotLaser::SendBeam(const ActiveLaserBeam& beam, const LaserBeamInfo& info) {
    // Every message carries the beam object's Graphic component, or null when there is none.
    LaserBeamInfo sent = info;
    sent.m_beam = BeamGraphic(beam.beam_object);
    MessageOf<Id> msg(sent);
    m_robot.Send(msg, HANDLER_GRAPHICS_PROCESS);
}

bool RobotLaser::IsEndPoint(const GameObject* object) const {
    // Matches by address, so only objects in m_laser_end_points count, never another object that
    // shares the name.
    return std::any_of(m_laser_end_points.begin(), m_laser_end_points.end(),
                       [object](const GameObject& e) { return &e == object; });
}

void RobotLaser::Update(float dt) {
    const AnimationController* const anim = m_robot.Animation();
    const BoundControls& input = m_robot.Input();
    // The beams in flight.
    for (auto it = m_laser_beams.begin(); it != m_laser_beams.end();) {
        ActiveLaserBeam& beam = *it;
        beam.age += dt;
        // A charged beam lasts as long as the Laser clip, or ends at once with no animation
        // controller; a quick beam lasts kQuickLength.
        const bool finished = beam.charged ? anim == nullptr || anim->IsAnimationFinished("Laser")
                                           : beam.age > kQuickLength;
        if (!finished) {
            const bool valid =
                m_robot.AskValid<MSG_AI_OBJECT_VALID>(beam.target, HANDLER_AI_VIEW_PROCESS);
            // End points are not AI objects, so only a real unit's loss cuts a beam short. For a
            // quick beam an age of 1.0 is past kQuickLength. Such a beam is not redrawn this
            // frame.
            if (!valid && !IsEndPoint(beam.target)) {
                // The unit died: the beam ends with the next frame.
                beam.age = 1.0f;
            } else {
                UpdateBeam(beam);
            }
            ++it;
            continue;
        }
        FinishBeam(beam);
        // erase returns the next beam, so the loop does not advance again here.
        it = m_laser_beams.erase(it);
    }

    // A long hold charges the shot.
    bool charged = false;
    // The main key is checked first, then the alternate. The first to reach kChargeTime clears
    // both totals and ends the loop.
    for (const u32 i : {0u, 1u}) {
        const u8 key = input.m_controls[i == 0 ? CONTROL_LASER : CONTROL_LASER_ALT];
        if (key == INPUT_HELD || key == INPUT_RELEASED) {
            m_laser_hold_time[i] += dt;
            if (m_laser_hold_time[i] >= kChargeTime) {
                std::fill(std::begin(m_laser_hold_time), std::end(m_laser_hold_time), 0.0f);
                charged = true;
                break;
            }
        }
    }
    const bool released = input.m_controls[CONTROL_LASER] == INPUT_RELEASED ||
                          input.m_controls[CONTROL_LASER_ALT] == INPUT_RELEASED;
    // A shot needs the laser not firing, power level 1 or more and the cooldown run out. It fires
    // when either key is released, or at the moment a hold charges.
    if (!m_robot.LaserFiring() && m_robot.PowerLevel() >= 1 && m_laser_cooldown <= 0.0f &&
        (released || charged)) {
        if (m_head.OffTime() >= 2.5f) {
            // The head is about to grow back: no shot, and the hold times keep counting.
            return;
        }
        Fire(charged);
    }
    // Hold totals restart when a key is released or up, so short taps never add up to a charge.
    for (const u32 i : {0u, 1u}) {
        const u8 key = input.m_controls[i == 0 ? CONTROL_LASER : CONTROL_LASER_ALT];
        if (key == INPUT_RELEASED || key == INPUT_UP) {
            m_laser_hold_time[i] = 0.0f;
        }
    }
    // The cooldown keeps falling below zero; only its sign is checked.
    m_laser_cooldown -= dt;
}

void RobotLaser::FinishBeam(ActiveLaserBeam& beam) {
    GameObject* const target = beam.target;
    // Only a live unit that is not a ground citizen gets the fire smoke and the MSG_LASER_OBJ hit.
    // An end point fails the check and is removed from the list instead.
    if (m_robot.AskValid<MSG_AI_OBJECT_VALID>(target, HANDLER_AI_VIEW_PROCESS)) {
        if (!robot_contact::KindOf(*target).In(TypeFamily::kGroundCitizen)) {
            for (const char* smoke : {"Firesmoke1", "Firesmoke2"}) {
                player_effects::Attach(*target, m_robot.CreateEffect(smoke, target->position));
            }
            MessageOf<MSG_LASER_OBJ, GameObject*> hit(target);
            m_robot.Send(hit, HANDLER_AI_VIEW_PROCESS);
        }
    } else if (IsEndPoint(target)) {
        m_laser_end_points.remove_if([target](const GameObject& e) { return &e == target; });
    }
    // UpdateBeam clears created when it deletes a charged beam's graphic, so that graphic is not
    // deleted twice.
    if (beam.created) {
        LaserBeamInfo info;
        info.m_width = kQuickWidth;
        SendBeam<MSG_GRAPHICS_LASER_BEAM_DELETION>(beam, info);
    }
    m_robot.DeleteObject(beam.beam_object);
    // Only the end of a charged shot releases the firing state, starts the 6 s cooldown and puts
    // the cooldown glow on the head. RobotHead::PullOff makes such a glow again when given the
    // remaining cooldown.
    if (beam.charged) {
        m_robot.SetLaserFiring(false);
        m_laser_cooldown = kCooldown;
        if (AnimationController* const anim = m_robot.Animation()) {
            anim->PlayAnimation(0, "Idle", kDefaultBlend);
        }
        m_walk.SetIdle();
        if (GameObject* head = m_robot.Part(RobotLink::kHead)) {
            player_effects::Attach(*head, m_robot.CreateEffect("LaserCooldown", head->position));
        }
    }
}

void RobotLaser::Fire(bool charged) {
    GameObject* const loose = m_head.Loose();
    // A loose head fires while its off time is at most 3 s, which covers a head in the hand or in
    // flight. A head growing back after that leaves the real head to fire.
    GameObject* source =
        loose != nullptr && m_head.OffTime() <= 3.0f ? loose : m_robot.Part(RobotLink::kHead);
    if (source == nullptr) {
        return;
    }
    // A charge becomes a quick shot in the air, while jumping, when m_walk.Juggernaut() holds, or
    // with the head off.
    if (charged && (m_jump.Airborne() || m_walk.Juggernaut() || m_jump.Jumping() || m_head.Off())) {
        charged = false;
    }
    if (charged) {
        m_robot.SetLaserFiring(true);
        if (AnimationController* const anim = m_robot.Animation()) {
            anim->PlayAnimation(0, "Laser", kDefaultBlend);
        }
    }
    const Vector aim = m_camera.Aim();
    GameObject* target = nullptr;
    // Only a quick shot asks the AI view process for a target along the aim from the source; a
    // charged shot always ends at a point.
    if (!charged) {
        target = m_robot.AskObject<MSG_AI_OBJECT_TO_LASER>(HANDLER_AI_VIEW_PROCESS, source, aim);
    }
    if (target == nullptr) {
        // The end point is a new object in m_laser_end_points, which FinishBeam removes when the
        // beam ends.
        GameObject& end = m_laser_end_points.emplace_back(kEndPoint);
        Vector at;
        if (charged) {
            at = source->position + aim * kChargedReach + Vector(0.0f, 10.0f, 0.0f);
        } else {
            // The draws are taken in this order: depth, height, side, distance.
            const f32 oz = static_cast<f32>(crt::Rand() % 100) * 0.2f - 10.0f;
            const f32 oy = static_cast<f32>(crt::Rand() % 100) * 0.4f - 30.0f;
            const f32 ox = static_cast<f32>(crt::Rand() % 100) * 0.6f - 30.0f;
            const f32 distance = static_cast<f32>(crt::Rand() % 100) * 0.2f + 60.0f;
            // Each draw is 0 to 99. Depth runs from -10 to 9.8, height from -30 to 9.6, side from
            // -30 to 29.4, and distance from 60 to 79.8. Draws of 50 give offsets 0, -10 and 0 at
            // distance 70.
            at = source->position + aim * distance + Vector(ox, oy, oz);
            // The end point is kept at height 0 or above.
            at.y = std::max(at.y, 0.0f);
        }
        end.SetPosition(at);
        target = &end;
    }
    GameObject* const beamObject = m_robot.CreateObject(object_type::kLaserBeam);
    // A real target gets its explosion effect now, before the beam object is checked.
    if (target->name != kEndPoint) {
        player_effects::Attach(*target, m_robot.CreateEffect("LaserExplosion", target->position));
    }
    if (beamObject == nullptr) {
        return;
    }
    sys::Log() << "PlayerComponent: fires a " << (charged ? "charged" : "quick") << " laser at "
               << target->name;
    // Fields in order: beam object, target, age 0, charged flag, created 0.
    ActiveLaserBeam beam{beamObject, target, 0.0f, static_cast<u8>(charged ? 1 : 0), 0};
    // A quick beam's graphic and sound start now; a charged beam waits for UpdateBeam to show it
    // after kChargedDelay.
    if (!charged) {
        m_robot.PlayOnce(kLaserSound, 0.85f);
        LaserBeamInfo info;
        info.m_width = kQuickWidth;
        SendBeam<MSG_GRAPHICS_LASER_BEAM_CREATION>(beam, info);
        beam.created = 1;
    } else if (PhysXComponent* body = m_robot.Body()) {
        const GameObject* const head = m_robot.Part(RobotLink::kHead);
        const Vector origin = head != nullptr ? Offset(*head, kEyeOffset) : source->position;
        // The pushes sweep from the head to the end point in the second after the clip's
        // first 0.75 s, weakening over the last quarter.
        for (f32 s = 0.0f; s <= 1.05f; s += 0.05f) {
            // w stays 1 up to s 0.25, then falls. At s 0.5 the push's first two values are 56.25
            // and 187.5, and at s 1.0 they are 18.75 and 62.5. Each push is sent with a delay of
            // 0.75 + s seconds.
            const f32 w = std::min(1.25f - s, 1.0f);
            RadialForce push(target->position * s + origin * (1.0f - s), 75.0f * w, 250.0f * w,
                             0.0f, body->GetId(), 0, RadialForce::kForce);
            MessageOf<MSG_PHYSICS_RADIAL_FORCE> msg(push);
            m_robot.Send(msg, HANDLER_PHYSX_PROCESS, kChargedDelay + s);
        }
    }
    m_laser_beams.push_back(beam);
    // Drawn at once, so a quick beam has its start and end from its first frame.
    UpdateBeam(m_laser_beams.back());
}

void RobotLaser::UpdateBeam(ActiveLaserBeam& beam) {
    Vector start;
    GameObject* const head = m_robot.Part(RobotLink::kHead);
    GameObject* const loose = m_head.Loose();
    // A loose head held in the grab fires from a point on the right arm, and a loose head off at
    // most 2.65 s fires from its own eye. Otherwise the beam starts at the real head's eye, and
    // with no head at all start keeps its default value.
    if (loose != nullptr && loose == m_grab.Held()) {
        if (GameObject* arm = m_robot.Part(RobotLink::kRightArm)) {
            start = Offset(*arm, Vector(0.0f, -5.777f, -0.75f));
        }
    } else if (loose != nullptr && m_head.OffTime() <= 2.65f) {
        start = Offset(*loose, kEyeOffset);
    } else if (head != nullptr) {
        start = Offset(*head, kEyeOffset);
    }
    // For a charged beam, the clock e starts after kChargedDelay, so at age 1.25 e is 0.5; a quick
    // beam uses its age.
    const f32 e = beam.charged ? std::max(beam.age - kChargedDelay, 0.0f) : beam.age;
    // Quick beams are always drawn; a charged beam only while e lies in (0, 1], that is between
    // ages 0.75 and 1.75.
    const bool shown = !beam.charged || (e > 0.0f && e <= 1.0f);
    if (shown) {
        // A charged beam's graphic and sound start on its first shown frame.
        if (!beam.created) {
            m_robot.PlayOnce(kLaserSound, 0.95f);
            LaserBeamInfo info;
            info.m_width = beam.charged ? kChargedWidth : kQuickWidth;
            SendBeam<MSG_GRAPHICS_LASER_BEAM_CREATION>(beam, info);
            beam.created = 1;
        }
        Vector end = beam.target->position;
        // The end point on this boss core is lowered by 20.
        if (robot_contact::KindOf(*beam.target).Is(ObjectTypeId::kAIBossFlyMothershipBFGCore)) {
            end.y -= 20.0f;
        }
        LaserBeamInfo info;
        info.m_start = start;
        info.m_end = end;
        info.m_elapsed = e;
        info.m_duration = beam.charged ? 1.0f : kQuickLength;
        info.m_width = beam.charged ? kChargedWidth : kQuickWidth;
        SendBeam<MSG_GRAPHICS_LASER_BEAM_UPDATE>(beam, info);
    }
    // Past its 1 s span, the charged graphic is deleted and created cleared while the beam waits
    // for the Laser clip to finish.
    if (beam.charged && e > 1.0f) {
        LaserBeamInfo info;
        info.m_width = kChargedWidth;
        SendBeam<MSG_GRAPHICS_LASER_BEAM_DELETION>(beam, info);
        beam.created = 0;
    }
}
