/*
 * Drives the robot's vertical movement each frame from the jump key and the ground state.
 * TouchGround and NoteStep record contacts and physics steps during the frame. EndFrame turns them
 * into m_airborne, which Update reads to take off, add jet lift and extra gravity, catch a walk
 * off an edge, and land. A jump lands through LandJump, which also releases a ground pound's
 * pushes; a fall without a jump lands inside Update. The Land clip's speed doubles as a marker
 * that a pound landing is still playing.
 */
#include "player/robot_jump.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/input_state.h"
#include "game/radial_force.h"
#include "graphics/particle_system_cpu.h"
#include "platform/system/log.h"
#include "player/robot_clips.h"
#include "player/robot_link.h"
#include "player/robot_locomotion.h"
#include "player/robot_sounds.h"

namespace {

using robot_clips::kDefaultBlend;
using robot_clips::kIdleSpeed;
using robot_clips::kLandingFade;

// Land clip speed used only for a ground-pound landing; Update compares against it to tell that
// landing from a normal one at 0.5.
constexpr f32 kPoundLandSpeed = 0.25f;
// Vertical speed below which a grounded robot with no fresh contact still counts as on the ground.
constexpr f32 kRestingSpeed = 0.5f;

// How hard a landing at this velocity is: 0 soft, 1 at 200 units a second or more.
f32 Hardness(const Vector& v) {
    // Horizontal speed adds and upward speed subtracts, each at 0.005 per unit. Falling straight
    // down at 100 gives 0.5, at 200 or faster 1; rising straight up gives 0.
    return std::clamp((std::fabs(v.x) + std::fabs(v.z)) * 0.005f - v.y * 0.005f, 0.0f, 1.0f);
}

// Moves the physics body, skipping a robot without one.
void Lift(PhysXComponent* body, const Vector& v) {
    if (body != nullptr) {
        body->Move(v);
    }
}

} // namespace

RobotJump::RobotJump(RobotLink& robot, RobotLocomotion& walk) : m_robot(robot), m_walk(walk) {}

void RobotJump::TouchGround() {
    // Logs only on the change from air to ground, not on every contact.
    if (m_airborne) {
        if (const GameObject* const owner = m_robot.Object()) {
            sys::Log() << "PlayerComponent: on the ground at " << owner->position.x << ", "
                       << owner->position.y << ", " << owner->position.z;
        }
    }
    m_airborne = false;
    // m_touching lasts until EndFrame clears it, so any contact during the frame keeps the robot
    // grounded.
    m_touching = true;
}

void RobotJump::EndFrame(f32 verticalSpeedBefore) {
    // A body resting on the ground reports no new contact, so a robot on the ground stays
    // there while it neither rises nor sinks; once in the air only a contact lands it.
    const bool resting = !m_airborne && std::fabs(verticalSpeedBefore) < kRestingSpeed;
    // Only a frame in which physics stepped can lift the robot into the air; other frames leave
    // m_airborne as it was.
    if (m_physics_stepped && !m_touching && !resting) {
        m_airborne = true;
    }
    m_touching = false;
    m_physics_stepped = false;

    const GameObject* const owner = m_robot.Object();
    if (owner == nullptr) {
        return;
    }
    // A jump's fall that has not moved since last frame hangs in the air. A small radial force,
    // 0.1 above the robot and sent to the physics process, nudges it. The positions must be
    // exactly equal.
    if (m_jumping && m_airborne && m_falling && owner->position == m_last_position) {
        RadialForce nudge(owner->position + Vector(0.0f, 0.1f, 0.0f), 1.0f, 1.0f, 0.0f, 0, 0, 0);
        MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(nudge);
        m_robot.Send(push, HANDLER_PHYSX_PROCESS);
    }
    // Kept for Hardness at the landing and for the hanging check on the next frame.
    m_last_velocity = owner->velocity;
    m_last_position = owner->position;
}

void RobotJump::Update(float dt) {
    AnimationController* const anim = m_robot.Animation();
    PhysXComponent* const body = m_robot.Body();
    GameObject* const owner = m_robot.Object();
    const BoundControls& input = m_robot.Input();
    const auto push = [body](const Vector& v) { Lift(body, v); };
    const auto damp = [body](f32 damping) {
        if (body != nullptr) {
            body->SetDamping(damping);
        }
    };
    const Vector at = owner != nullptr ? owner->position : Vector(0.0f, 0.0f, 0.0f);
    const u8 jumpKey = input.m_controls[CONTROL_JUMP];
    const bool jumpUp = jumpKey == INPUT_UP || jumpKey == INPUT_RELEASED;

    // Damping is set first; the extra-gravity step further down may lower it to 0.2 in the same
    // frame.
    damp(m_airborne ? 0.6f : 4.0f);
    if (!m_airborne) {
        m_air_time = 0.0f;
        if (owner != nullptr) {
            // While grounded, the vertical velocity is zeroed and the air clock restarts on every
            // frame.
            owner->velocity.y = 0.0f;
        }
    } else {
        m_air_time += dt;
    }
    // Counts the time since the last in-air press checked for a ground pound; TakeOff does not
    // reset it.
    m_jump_press_time += dt;

    // m_jump_time above zero means an airborne frame has passed since TakeOff. A contact on the
    // take-off frame, with Jump still down, therefore does not land the jump at once.
    if (m_jumping && !m_airborne && (m_jump_time > 0.0f || jumpUp)) {
        LandJump(at);
    } else if (m_jumping && m_airborne) {
        m_jump_time += dt;
        // A ground pound is a double press late in the jump. After 0.5 s of jump, a press within
        // 0.4 s of the previous checked press slams down by 200. Every checked press restarts the
        // gap, so presses at 0.6 s and 0.9 s pound.
        if (!m_ground_pound && m_jump_time > 0.5f && jumpKey == INPUT_PRESSED) {
            if (m_jump_press_time < 0.4f) {
                push(Vector(0.0f, -200.0f, 0.0f));
                m_ground_pound = true;
            }
            m_jump_press_time = 0.0f;
        }
        // The first frame the jump turns downward switches to the Fall clip at 0.65 speed.
        if (!m_falling && owner != nullptr && owner->velocity.y < 0.0f) {
            m_falling = true;
            if (anim != nullptr) {
                anim->PlayAnimation(0, "Fall", kDefaultBlend);
                anim->SetAnimationSpeed("Fall", 0.65f);
            }
        }
    }

    // During a pound the robot pushes what lies below it and is driven down by 1000 per second.
    if (m_ground_pound) {
        m_robot.Push(at - Vector(0.0f, 5.0f, 0.0f), 30.0f, 20.0f, dt);
        push(Vector(0.0f, -1000.0f * dt, 0.0f));
    }
    // Extra gravity of 40 per second, with light damping, applies once falling, once the jump is 1
    // s old, or as soon as Jump is up.
    if (m_falling || (m_jumping && m_airborne && (m_jump_time >= 1.0f || jumpUp))) {
        push(Vector(0.0f, -40.0f * dt, 0.0f));
        damp(0.2f);
    }

    // True while the pound's Land clip, known by its 0.25 speed, is current or on a track;
    // take-off is refused until then.
    const bool poundShowing =
        anim != nullptr &&
        std::fabs(anim->GetAnimationSpeed("Land") - kPoundLandSpeed) < 0.00001f &&
        (anim->GetCurrentAnimationName() == "Land" || anim->HasTrackAnimation("Land"));
    if (jumpKey == INPUT_PRESSED && !m_jumping && !m_airborne && !m_robot.LaserFiring() &&
        !poundShowing) {
        TakeOff();
    } else {
        // Walking off an edge: not jumping, over 0.25 s in the air, sinking faster than 5 and
        // above height 10 starts the Fall clip with a 0.4 blend.
        if (!m_jumping && m_airborne && !m_robot.LaserFiring() && !m_falling &&
            m_air_time > 0.25f && owner != nullptr && owner->velocity.y < -5.0f &&
            owner->position.y > 10.0f) {
            m_falling = true;
            if (anim != nullptr) {
                anim->PlayAnimation(0, "Fall", 0.4f);
            }
        }
        // A fall that did not come from a jump lands here. A jump's landing already went through
        // LandJump above, which cleared m_falling.
        if (!m_airborne && m_falling) {
            m_falling = false;
            if (anim != nullptr) {
                anim->SetAnimationSpeed("Land", 0.5f);
                anim->PlayAnimation(0, "Land", kLandingFade);
            }
            LandingPose(Hardness(m_last_velocity));
            m_walk.FadeCombatClips(0.05f, 0.75f);
            m_walk.StartPunchReset();
            m_robot.Effect("RobotLandingDust", at - Vector(0.0f, 5.0f, 0.0f));
        }
        if (m_falling && m_airborne && anim != nullptr && owner != nullptr) {
            // The Fall clip speed follows how hard a landing would be now: a straight drop at 100
            // plays it at 0.5.
            anim->SetAnimationSpeed("Fall", Hardness(owner->velocity));
        }
    }

    // Jets lift only in the first second of a jump, at power level 3 or more, while Jump is
    // pressed or held. The lift fades linearly: at 0.25 s it is 135 per second.
    const bool jets = m_airborne && m_jumping && m_jump_time < 1.0f && m_robot.PowerLevel() >= 3 &&
                      (jumpKey == INPUT_PRESSED || jumpKey == INPUT_HELD);
    ShowFootJets(jets);
    if (jets) {
        push(Vector(0.0f, (1.0f - m_jump_time) * 180.0f * dt, 0.0f));
    }
}

void RobotJump::LandJump(const Vector& at) {
    AnimationController* const anim = m_robot.Animation();
    m_jumping = false;
    m_walk.SetIdle();
    m_falling = false;
    if (anim != nullptr) {
        // A normal landing keeps part of the idle pose. A pound landing plays Land at
        // kPoundLandSpeed, which then blocks take-off.
        if (!m_ground_pound) {
            LandingPose(Hardness(m_last_velocity));
            anim->SetAnimationSpeed("Land", 0.5f);
        } else {
            anim->SetAnimationSpeed("Land", kPoundLandSpeed);
        }
        anim->PlayAnimation(0, "Land", kLandingFade);
    }
    m_walk.FadeCombatClips(0.05f, 0.75f);
    m_walk.StartPunchReset();
    // Dust alone follows a normal landing, or a pound landing within 0.1 s of the last checked
    // press; any other pound landing gets the full strike.
    if (!m_ground_pound || m_jump_press_time < 0.1f) {
        m_robot.Effect("RobotLandingDust", at - Vector(0.0f, 5.0f, 0.0f));
    } else {
        sys::Log() << "PlayerComponent: the ground pound strikes at " << at.x << ", " << at.y
                   << ", " << at.z;
        // Three pushes are stacked at the landing point, 5 below it and 10 below it.
        m_robot.Push(at - Vector(0.0f, 5.0f, 0.0f), 40.0f, 150.0f, 0.5f);
        m_robot.Push(at, 40.0f, 200.0f, 0.25f);
        m_robot.Push(at - Vector(0.0f, 10.0f, 0.0f), 40.0f, 200.0f, 0.25f);
        // Eight pushes form a ring. The offset 20 out and 6 down turns about Y in steps of a
        // quarter pi, from 0 to 7/4 pi; the 1.9999 bound keeps out 2 pi, which would repeat 0.
        for (f32 angle = 0.0f; angle < 1.9999f * std::numbers::pi_v<f32>;
             angle += std::numbers::pi_v<f32> / 4.0f) {
            const Vector offset =
                Math::Vec3TransformNormal(Vector(20.0f, -6.0f, 0.0f), Math::MatrixRotationY(angle));
            m_robot.Push(at + offset, 60.0f, 150.0f, 0.25f);
        }
        m_robot.Blur(1.0f);
        m_robot.Effect("RobotGroundPoundDust", at - Vector(0.0f, 5.0f, 0.0f));
    }
    // Cleared in every case, so the next jump starts without a pound.
    m_ground_pound = false;
}

void RobotJump::TakeOff() {
    const GameObject* const owner = m_robot.Object();
    AnimationController* const anim = m_robot.Animation();
    m_falling = false;
    m_ground_pound = false;
    m_jumping = true;
    m_jump_time = 0.0f;
    // The robot leaves the ground by its own push; only a contact lands it again.
    m_airborne = true;
    const f32 speed = owner != nullptr ? Math::Vec3Length(owner->velocity) : 0.0f;
    // A light jump lifts by 80 instead of 100. It is chosen when there is no movement input or the
    // robot already moves faster than 1.
    m_light_jump = RobotLocomotion::Still(m_robot.Input().m_movement) || speed > 1.0f;
    if (owner != nullptr) {
        sys::Log() << "PlayerComponent: jumps at " << owner->position.x << ", " << owner->position.y
                   << ", " << owner->position.z;
    }
    Lift(m_robot.Body(), Vector(0.0f, m_light_jump ? 80.0f : 100.0f, 0.0f));
    if (anim != nullptr) {
        anim->PlayAnimation(0, "Jump", 0.15f);
    }
    // The walk sound plays on take-off only from idle or with the walk clip weighted over 0.35.
    if (m_walk.Idle() || m_walk.WalkWeight() > 0.35f) {
        m_robot.PlayOnce(robot_sounds::kWalk, 1.0f);
    }
}

void RobotJump::LandingPose(f32 hardness) {
    AnimationController* const anim = m_robot.Animation();
    // A landing of full hardness keeps no idle pose.
    if (anim == nullptr || std::fabs(hardness - 1.0f) < 0.00001f) {
        return;
    }
    anim->PlayAnimation(1, "Idle", kLandingFade);
    anim->SetAnimationSpeed("Idle", kIdleSpeed);
    // Idle on track 1 fades to 1 minus the hardness: a landing of hardness 0.3 keeps 0.7 of it.
    anim->FadeAnimation("Idle", 1.0f - hardness, 0.0f);
}

void RobotJump::ShowFootJets(bool shown) {
    // Parts 4 and 5 carry the jets; a missing part, or one without particle systems, is skipped.
    for (const u32 k : {4u, 5u}) {
        GameObject* const leg = m_robot.Part(k);
        if (leg == nullptr) {
            continue;
        }
        const auto jets = leg->components.find(ComponentType::ParticleSystem);
        if (jets == leg->components.end()) {
            continue;
        }
        // The first two of the leg's particle systems are its jets.
        const std::size_t count = std::min<std::size_t>(jets->second.size(), 2);
        for (std::size_t i = 0; i < count; ++i) {
            if (auto* jet = dynamic_cast<ParticleSystemCPU*>(jets->second[i])) {
                // 0 draws the jet and 1 hides it.
                jet->m_invisible = shown ? 0 : 1;
            }
        }
    }
}
