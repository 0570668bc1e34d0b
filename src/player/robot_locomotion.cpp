/*
 * Turns the frame's movement controls into pushes on the robot's body and keeps the walk, idle and
 * Juggernaut clips, the footsteps and the upper body's twist in step with them. Update runs once a
 * frame: it takes a speed factor from the jump state, may start or continue the Juggernaut charge,
 * scales the factor by the charge's wind-down and the post-landing reset, pushes the body along
 * the heading, and on the ground lets ChooseGroundClip pick the clip. The idle, walking-forward
 * and step-clock fields are shared by Update and ChooseGroundClip and carry from frame to frame.
 */
#include "player/robot_locomotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "game/input_state.h"
#include "platform/system/log.h"
#include "player/robot_clips.h"
#include "player/robot_jump.h"
#include "player/robot_link.h"
#include "player/robot_sounds.h"

namespace {

using robot_clips::kDefaultBlend;
using robot_clips::kIdleSpeed;
using robot_clips::kLandingFade;

constexpr f32 kHalfPi = std::numbers::pi_v<f32> / 2.0f;
// A second Forward press within this many seconds of the last one counts as a double tap, and
// ChooseGroundClip treats that time as still moving.
constexpr f32 kTapWindow = 0.4f;
// Seconds a charge lasts; also the blend time back to Walk when it ends.
constexpr f32 kJuggernautLength = 0.7f;
constexpr f32 kJuggernautThrust = 1.79999995f;
constexpr f32 kWalkCycle = 1.5667f;
// The arms' clips that FadeCombatClips fades together.
constexpr const char* kCombatClips[] = {"Right Punch Charge",
                                        "Right Punch Release",
                                        "Right Punch Rest",
                                        "Left Punch Charge",
                                        "Left Punch Release",
                                        "Left Punch Rest",
                                        "Grab",
                                        "Hold",
                                        "Throw"};

} // namespace

RobotLocomotion::RobotLocomotion(RobotLink& robot) : m_robot(robot) {}

bool RobotLocomotion::Still(const Vector& move) {
    return move.x == 0.0f && move.y == 0.0f && move.z == 0.0f;
}

// Logs only on the change from steered to not steered, so one halt gives one line.
void RobotLocomotion::NoteSteering(bool steered) {
    const GameObject* const owner = m_robot.Object();
    if (m_steered && !steered && owner != nullptr) {
        sys::Log() << "PlayerComponent: halts at " << owner->position.x << ", " << owner->position.y
                   << ", " << owner->position.z;
    }
    m_steered = steered;
}

void RobotLocomotion::FadeCombatClips(f32 weight, f32 duration) const {
    AnimationController* const anim = m_robot.Animation();
    if (anim == nullptr) {
        return;
    }
    for (const char* clip : kCombatClips) {
        anim->FadeAnimation(clip, weight, duration);
    }
}

void RobotLocomotion::Update(Vector& move, float dt, const Quaternion& heading,
                             const RobotJump& jump) {
    AnimationController* const anim = m_robot.Animation();
    const BoundControls& input = m_robot.Input();
    const bool laserFiring = m_robot.LaserFiring();
    // While the charged laser fires, the robot stands still whatever the input.
    move = laserFiring ? Vector(0.0f, 0.0f, 0.0f) : input.m_movement;
    // Speed factor: 3 on the ground; in the air 0.25 for a light jump, 0.4 when falling, about
    // 0.46 otherwise.
    f32 f = 3.0f;
    if (jump.Airborne()) {
        f = jump.LightJump() ? 0.25f : (jump.Falling() ? 3.0f / 7.5f : 3.0f / 6.5f);
    }
    // Any backward input cancels a running charge.
    if (move.z > 0.0001f) {
        m_juggernaut = false;
    }
    const bool forwardPressed = input.m_controls[CONTROL_FORWARD] == INPUT_PRESSED;
    const bool chargePressed = input.m_controls[CONTROL_CHARGE] == INPUT_PRESSED;
    // A charge starts only with power above 3, on the ground, with no laser firing, once the last
    // charge's wind-down timer is back at zero and with no backward input, on a double tap of
    // Forward or the Charge control.
    if (m_robot.PowerLevel() > 3 && !jump.Airborne() && !laserFiring &&
        std::fabs(m_juggernaut_time) < 0.00001f && move.z <= 0.0f &&
        ((forwardPressed && m_forward_tap_time < kTapWindow) || chargePressed)) {
        m_juggernaut = true;
        m_juggernaut_time = 0.0f;
        if (anim != nullptr) {
            const std::string current = anim->GetCurrentAnimationName();
            // When another clip runs and track 1 is active, track 1 is faded out and the idle pose
            // faded in over 0.15 s before the charge clip plays.
            if (current != "Walk" && current != "Idle" && anim->IsTrackEnabled(1)) {
                anim->DisableTrack(1, 0.15f);
                anim->FadeAnimation("Idle", 1.0f, 0.15f);
            }
            anim->PlayAnimation(0, "Juggernaut", 0.25f);
        }
        m_idle = false;
        m_step_clock = 0.0f;
    }
    // The tap timer restarts on each Forward press made while Backward is up.
    if (forwardPressed && input.m_controls[CONTROL_BACKWARD] == INPUT_UP) {
        m_forward_tap_time = 0.0f;
    }
    m_forward_tap_time += dt;
    // After a charge the timer counts down from 0.7 and slows the robot: u = 0.7·1.538 ≈ 1.077 and
    // u³ ≈ 1.249 give a factor of 1.2·1.249 + 0.4·(1 − 1.249) ≈ 1.40, falling to 0.4 near zero; at
    // zero the branch stops and full speed returns.
    if (!m_juggernaut && m_juggernaut_time > 0.0f) {
        m_juggernaut_time = std::max(m_juggernaut_time - dt, 0.0f);
        const f32 u = m_juggernaut_time * 1.5384616f;
        const f32 u3 = u * u * u;
        f = (u3 * 1.2f + (1.0f - u3) * 0.4f) * f;
    }
    if (m_juggernaut) {
        const GameObject* const owner = m_robot.Object();
        const Vector at = owner != nullptr ? owner->position : Vector(0.0f, 0.0f, 0.0f);
        // Two pushes lasting this frame, above and below the robot at fixed world offsets that do
        // not turn with its heading.
        m_robot.Push(at + Vector(0.0f, 5.0f, -5.0f), 20.0f, 25.0f, dt);
        m_robot.Push(at + Vector(0.0f, -5.0f, -5.0f), 25.0f, 40.0f, dt);
        f *= kJuggernautThrust;
        move.z = -1.0f;
        m_juggernaut_time += dt;
        // Clamped so the wind-down always starts from 0.7.
        if (m_juggernaut_time >= kJuggernautLength) {
            m_juggernaut_time = kJuggernautLength;
            m_juggernaut = false;
            if (anim != nullptr && anim->GetCurrentAnimationName() != "Jump") {
                anim->PlayAnimation(0, "Walk", kJuggernautLength);
            }
        }
    }
    // Negative means no reset runs. For 0.1 s after StartPunchReset the factor ramps up linearly
    // from 0 (half speed at 0.05 s); then the combat clips fade back to full weight and the timer
    // switches off.
    if (m_punch_reset_time >= 0.0f) {
        m_punch_reset_time += dt;
        if (m_punch_reset_time < 0.1f) {
            f = m_punch_reset_time * f * 10.0f;
        } else {
            m_punch_reset_time = -1.0f;
            FadeCombatClips(1.0f, 0.4f);
        }
    }
    if (anim != nullptr) {
        // The walk clips' speed follows the factor: at 3, Walk plays at about 2.07 and
        // WalkBackwards at about 2.75.
        anim->SetAnimationSpeed("Walk", f * 0.6896551f);
        anim->SetAnimationSpeed("WalkBackwards", f * 0.9172414f);
        anim->SetAnimationSpeed("Juggernaut", 1.0f);
    }
    // A zero vector is not normalised; a diagonal input gets the same length as a straight one.
    if (!Still(move)) {
        move = Math::Vec3Normalize(move);
    }
    // At a factor of 3 the move has length 3·90·1.75 = 472.5.
    move = move * (f * 90.0f) * 1.75f;
    if (PhysXComponent* body = m_robot.Body()) {
        const Vector forward = Math::RotateByQuaternion(Vector(0.0f, 0.0f, 1.0f), heading);
        const Vector side = Math::RotateByQuaternion(Vector(1.0f, 0.0f, 0.0f), heading);
        // A long frame pushes for no more time than the physics simulates in it: the whole
        // frame's push in a third of a second sent the robot through buildings.
        const f32 span = std::min(dt, PhysXComponent::kLongestFrame);
        body->Move(forward * (move.z * span));
        // A strafe goes against the side axis, at 90% of the forward rate.
        body->Move(side * (-move.x * 0.9f * span));
    }
    // ChooseGroundClip dereferences the controller, so it runs only when there is one.
    if (anim != nullptr && !jump.Jumping() && !jump.Airborne() && !laserFiring && !m_juggernaut) {
        ChooseGroundClip(move);
    }
    // The step clock runs at the factor per second (1.33 times that backwards, 1 in a charge), and
    // a footstep plays each time it passes 1.16 (0.3167 in a charge), keeping the rest; at a
    // factor of 3 forward that is one step about every 0.39 s.
    if (!m_idle) {
        f32 rate = f;
        f32 step = 1.16f;
        if (m_juggernaut) {
            rate = 1.0f;
            step = 0.3167f;
        } else if (!m_walking_forward) {
            rate = 1.33f * f;
        }
        m_step_clock += rate * dt;
        if (m_step_clock >= step) {
            m_step_clock -= step;
            m_robot.PlayOnce(robot_sounds::kWalk, 0.9f);
        }
    }
    if (anim != nullptr) {
        anim->SetRotationAngle(2, TwistAngle(move));
    }
}

// A diagonal move twists by a quarter of pi, a pure strafe by half pi, with the sign set by x and
// z; no sideways part gives 0.
f32 RobotLocomotion::TwistAngle(const Vector& move) {
    const f32 quarter = std::numbers::pi_v<f32> / 4.0f;
    if (move.x > 0.0f) {
        return move.z < 0.0f ? -quarter : (move.z > 0.0f ? quarter : -kHalfPi);
    }
    if (move.x < 0.0f) {
        return move.z < 0.0f ? quarter : (move.z > 0.0f ? -quarter : kHalfPi);
    }
    return 0.0f;
}

void RobotLocomotion::ChooseGroundClip(const Vector& move) {
    AnimationController* const anim = m_robot.Animation();
    const bool landRuns = !anim->IsAnimationPaused("Land") && !anim->IsAnimationFinished("Land");
    const std::string current = anim->GetCurrentAnimationName();
    const auto dropTrackOne = [&](f32 fade) {
        if (anim->IsTrackEnabled(1)) {
            anim->DisableTrack(1, fade);
            anim->FadeAnimation("Idle", 1.0f, fade);
        }
    };
    // A recent Forward press counts as moving even with no input, so a double tap does not drop to
    // idle between its presses.
    const bool moving = !Still(move) || m_forward_tap_time < kTapWindow;
    if (!moving) {
        // Going idle waits until a running Land clip has finished.
        if (current != "Land" || !landRuns) {
            dropTrackOne(kLandingFade);
            anim->PlayAnimation(0, "Idle", kDefaultBlend);
            anim->SetAnimationSpeed("Idle", kIdleSpeed);
            m_idle = true;
        }
    } else if (m_idle || current == "Land") {
        // Positive z is backward input.
        const char* walk = move.z > 0.0f ? "WalkBackwards" : "Walk";
        if (anim->HasTrackAnimation("Land")) {
            anim->SetAnimationSpeed("Land", 1.0f);
            anim->PlayAnimation(0, walk, 0.5f);
            dropTrackOne(kLandingFade);
        } else if (landRuns) {
            anim->PlayAnimation(0, walk, 0.5f);
            // Track 1 and the idle pose follow the landing over what is left of it.
            const f32 speed = std::max(anim->GetAnimationSpeed("Land"), 0.0001f);
            const f32 rest = std::max(
                (anim->GetAnimationLength("Land") - anim->GetAnimationTime("Land")) / speed,
                kLandingFade);
            dropTrackOne(rest);
        } else {
            dropTrackOne(kLandingFade);
            anim->PlayAnimation(0, walk, kDefaultBlend);
        }
        m_idle = false;
        // A new walk starts the step clock halfway through a step, so the first footstep comes
        // sooner.
        m_step_clock = 0.58f;
    } else if (m_walking_forward != (move.z <= 0.0f)) {
        const char* from = m_walking_forward ? "Walk" : "WalkBackwards";
        const char* to = m_walking_forward ? "WalkBackwards" : "Walk";
        anim->PlayAnimation(0, to, kDefaultBlend);
        anim->SetAnimationTime(to, kWalkCycle - anim->GetAnimationTime(from));
    }
    m_walking_forward = move.z <= 0.0f;
}

f32 RobotLocomotion::WalkWeight() const {
    const AnimationController* const anim = m_robot.Animation();
    if (anim == nullptr) {
        return 0.0f;
    }
    // With no controller the weight is 0.
    return anim->GetTrackWeight(0, m_walking_forward ? "Walk" : "WalkBackwards");
}
