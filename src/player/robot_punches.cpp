/*
 * Runs the robot's two punches as per-arm state machines. StartRight and StartLeft arm a
 * PunchState, then StepRight and StepLeft call Punch each frame to move it through charge, release
 * or rocket flight, and rest, on animation track 2 or 3. The robot's arm state tracks the right
 * punch, and a flag of its own tracks the left; the left starts only while the right arm is busy.
 * How fast the charge runs sets the arm's glow, and the glow sets the strength of the release
 * push. EnterHold, ReleaseStoppedArms and LeaveHold let a hold stop the arms and give them back.
 */
#include "player/robot_punches.h"

#include <algorithm>
#include <optional>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message_types.h"
#include "game/input_state.h"
#include "game/projectile.h"
#include "platform/system/log.h"
#include "player/graphic_looks.h"
#include "player/robot_camera.h"
#include "player/robot_clips.h"
#include "player/robot_link.h"
#include "player/robot_looks.h"

namespace {

using robot_clips::kArmBlend;
using robot_clips::kDefaultBlend;
using robot_clips::kTrackFade;

constexpr const char* kPunchSound = asset_path::kPunchSoundUnprefixed;

// The push of a punch of strength x (small x: harder).
f32 PunchRadius(f32 x) {
    // Small x is harder. x 0.4 gives (2.5*0.6 + 0.6*14)*1.25 = 12.375, and x 0.1 gives 23.25. The
    // callers keep x at 0.1 or above, so 1/x stays finite.
    return ((1.0f / x) * 0.6f + (1.0f - x) * 14.0f) * 1.25f;
}

f32 PunchForce(f32 x) {
    // x 0.4 gives 350 + 60 = 410, x 0.2 gives 780, and x 0.1 gives 1490.
    return (1.0f / x) * 140.0f + (1.0f - x) * 100.0f;
}

} // namespace

RobotPunches::RobotPunches(RobotLink& robot, RobotLooks& looks, const RobotCamera& camera)
    : m_robot(robot), m_looks(looks), m_camera(camera) {}

bool RobotPunches::Glowing(const PunchState& punch) {
    return punch.phase == PunchState::kCharge || punch.phase == PunchState::kRelease;
}

bool RobotPunches::StartRight(bool rocket) {
    // The right punch owns the robot's arm state: it runs while ArmState is kArmPunching, and
    // StepRight sets it back to kArmFree.
    if (m_robot.LaserFiring() || m_robot.ArmState() != RobotLink::kArmFree) {
        return false;
    }
    m_robot.SetArmState(RobotLink::kArmPunching);
    m_right_punch.phase = PunchState::kStart;
    m_right_punch.rocket = rocket ? 1 : 0;
    return true;
}

bool RobotPunches::StartLeft(bool rocket) {
    // A press while the right arm is busy starts the left punch; m_left_punching keeps a running
    // left punch from restarting.
    if (m_robot.LaserFiring() || m_robot.ArmState() == RobotLink::kArmFree || m_left_punching) {
        return false;
    }
    m_left_punching = true;
    m_left_punch.phase = PunchState::kStart;
    m_left_punch.rocket = rocket ? 1 : 0;
    return true;
}

void RobotPunches::StepRight(float dt, const Quaternion& heading) {
    // The arm state is tested first, so Punch is not stepped once ReleaseStoppedArms or LeaveHold
    // has freed the arm.
    if (m_robot.ArmState() == RobotLink::kArmPunching &&
        Punch(dt, heading, m_right_punch, "Right", 2, RobotLink::kRightArm)) {
        m_robot.SetArmState(RobotLink::kArmFree);
    }
}

void RobotPunches::StepLeft(float dt, const Quaternion& heading) {
    if (m_left_punching && Punch(dt, heading, m_left_punch, "Left", 3, RobotLink::kLeftArm)) {
        m_left_punching = false;
    }
}

void RobotPunches::EnterHold() {
    AnimationController* const anim = m_robot.Animation();
    if (anim == nullptr) {
        return;
    }
    if (m_robot.ArmState() == RobotLink::kArmPunching) {
        // A punch in progress switches its track to Idle; an arm that is not punching has its
        // track faded out instead.
        anim->PlayAnimation(2, "Idle", kArmBlend);
    } else {
        anim->DisableTrack(2, kTrackFade);
    }
    if (m_left_punching) {
        anim->PlayAnimation(3, "Idle", kArmBlend);
    } else {
        anim->DisableTrack(3, kTrackFade);
    }
}

void RobotPunches::ReleaseStoppedArms() {
    AnimationController* const anim = m_robot.Animation();
    if (anim == nullptr) {
        return;
    }
    // A disabled track means that arm's clip stopped during the hold. The arm is shown, unlit and
    // made solid again, then freed.
    if (m_robot.ArmState() == RobotLink::kArmPunching && !anim->IsTrackEnabled(2)) {
        RestoreArm(RobotLink::kRightArm);
        anim->DisableTrack(2, kTrackFade);
        m_robot.SetArmState(RobotLink::kArmFree);
    }
    if (m_left_punching && !anim->IsTrackEnabled(3)) {
        RestoreArm(RobotLink::kLeftArm);
        anim->DisableTrack(3, kTrackFade);
        m_left_punching = false;
    }
}

void RobotPunches::LeaveHold() {
    m_robot.SetArmState(RobotLink::kArmFree);
    m_left_punching = false;
    // Only hidden arms are restored, such as one FireArm hid whose flight the hold cut short.
    for (const u32 arm : {RobotLink::kRightArm, RobotLink::kLeftArm}) {
        if (m_looks.Hidden(arm)) {
            RestoreArm(arm);
        }
    }
}

void RobotPunches::RestoreArm(u32 part) {
    m_looks.SetHidden(part, false);
    m_looks.SetBrightness(part, 1.0f);
    if (PhysXComponent* body = m_robot.PartBody(part)) {
        body->SetCollisionEnabled(true);
    }
}

bool RobotPunches::Punch(float dt, const Quaternion& heading, PunchState& punch,
                         const std::string& side, u32 track, u32 part) {
    AnimationController* const anim = m_robot.Animation();
    if (anim == nullptr) {
        return false;
    }
    const std::string charge = side + " Punch Charge";
    const std::string release = side + " Punch Release";
    const std::string rest = side + " Punch Rest";
    const u8 key = m_robot.Input().m_controls[CONTROL_PUNCH];
    const i32 power = m_robot.PowerLevel();
    const bool keyUp = key == INPUT_UP || key == INPUT_RELEASED;
    // The arm's brightness is its glow.
    const u32 glow = part < RobotLooks::kPartCount ? part : RobotLink::kRightArm;

    // The first step after a start sets up the charge: speed 1, charge 0.4 and the release latch
    // cleared. The switch below then runs kCharge in the same call.
    if (punch.phase == PunchState::kStart) {
        punch.phase = PunchState::kCharge;
        anim->PlayAnimation(track, charge, kDefaultBlend);
        punch.speed = 1.0f;
        punch.charge = 0.4f;
        punch.released = 0;
    }
    switch (punch.phase) {
    case PunchState::kCharge: {
        // A rocket punch charges for a fixed time. An ordinary one charges while the key is
        // held, counting only the frames it stayed down through: the frame that notices the
        // press and the one that notices the let-go may each last far longer than the key
        // was down (a slow frame), and would turn a tap into a full charge. Once let go the
        // charge stays where it was.
        if (punch.rocket || (!punch.released && key == INPUT_HELD)) {
            punch.charge = std::max(punch.charge - 0.35f * dt, 0.0f);
        }
        // From power 2 the charge speeds up: speed drops by 20 per second (40 for a rocket), down
        // to 0.1 (0.075 for a rocket). At 60 fps one frame takes it from 1 to about 0.67. The glow
        // is 2t³+1 with t 2.5 times the clip time, so clip time 0.4 gives brightness 3.
        if (power >= 2) {
            punch.speed -= (punch.rocket ? 2.0f : 1.0f) * dt * 20.0f;
            punch.speed = std::max(punch.speed, punch.rocket ? 0.075f : 0.1f);
            const f32 t = anim->GetAnimationTime(charge) * 2.5f;
            m_looks.SetBrightness(glow, 2.0f * t * t * t + 1.0f);
        }
        anim->SetAnimationSpeed(charge, punch.speed * 5.0f);
        // The punch is cut short below power 2, or when a non-rocket key is let go with charge
        // still 0.2 or more. That means held under about 0.57 s, since 0.4 drops 0.35 per second.
        // The charge is pinned at 0.3 and latched as released, and a running clip returns to
        // normal speed.
        if (power < 2 || (!punch.rocket && punch.charge >= 0.2f && keyUp)) {
            if (!anim->IsAnimationFinished(charge)) {
                anim->SetAnimationSpeed(charge, 1.0f);
            }
            punch.charge = 0.3f;
            punch.released = 1;
        }
        // For an ordinary punch, a let-go counts once charge is 0.3 or below. A rocket lets go
        // when its charge runs out, about 1.14 s after the start. In both cases the release also
        // waits for the charge clip to finish.
        const bool letGo = punch.rocket ? punch.charge <= 0.0f : keyUp && punch.charge <= 0.3f;
        if (!letGo || !anim->IsAnimationFinished(charge)) {
            return false;
        }
        // A faster charge gives a faster release: speed 0.1 plays the clip at 1.5/0.1*5 = 75, and
        // an unchanged speed of 1 plays it at 7.5.
        anim->SetAnimationSpeed(release, (1.5f / punch.speed) * 5.0f);
        anim->PlayAnimation(track, release, kDefaultBlend);
        m_robot.PlayOnce(kPunchSound, 1.0f);
        // kRelease is set before FireArm, which switches the phase to kRocketFlight once the
        // flying arm exists; if the arm is not made, the punch stays an ordinary release.
        punch.phase = PunchState::kRelease;
        // From power 5, a rocket punch fires the arm off, and so does an ordinary punch held until
        // charge fell below 0.2.
        if ((punch.rocket || punch.charge < 0.2f) && power >= 5) {
            FireArm(punch, side, track, part);
        }
        return false;
    }
    case PunchState::kRelease: {
        if (!anim->IsAnimationFinished(release)) {
            return false;
        }
        // Strength comes from the glow. Brightness 2t³+1 gives x = 1 - t³, clamped to 0.1..0.4, so
        // an unlit arm gives 0.4 (force 410) and brightness 3 or more gives 0.1 (force 1490). It
        // is read before the brightness is reset.
        const f32 x = std::clamp(1.0f - (m_looks.Brightness(glow) - 1.0f) * 0.5f, 0.1f, 0.4f);
        GameObject* const arm = m_robot.Part(part);
        LogLanding(side, arm, punch.speed < 0.95f ? PunchForce(x) : 0.0f);
        m_looks.SetBrightness(glow, 1.0f);
        // Speed falls below 0.95 only at power 2 and above, so weaker robots release without a
        // push. The push centres one unit down the heading-rotated axis from the fist, or from the
        // origin without an arm.
        if (punch.speed < 0.95f) {
            const Vector at = arm != nullptr ? arm->position : Vector(0.0f, 0.0f, 0.0f);
            m_robot.Push(at + Math::RotateByQuaternion(Vector(0.0f, -1.0f, 0.0f), heading),
                         PunchRadius(x), PunchForce(x), 0.25f);
        }
        // x 0.4 plays the rest clip at (0.08+0.5)*5 = 2.9 with blur 0.6; x 0.1 plays it at about
        // 2.5 with blur 0.9.
        anim->SetAnimationSpeed(rest, std::clamp(x * x * 0.5f + 0.5f, 0.0f, 1.0f) * 5.0f);
        anim->PlayAnimation(track, rest, kDefaultBlend);
        m_robot.Blur(1.0f - x);
        punch.phase = PunchState::kRest;
        return false;
    }
    // The flying arm pushes each frame while the bullet process reports it valid; an arm found
    // invalid is dropped, not deleted. e is elapsed/0.75, so x ramps from 0.2 (force 780) to 0.4
    // (force 410) over the flight.
    case PunchState::kRocketFlight: {
        punch.elapsed += dt;
        if (punch.rocket_arm != nullptr) {
            if (!m_robot.AskValid<MSG_BULLET_VALID>(punch.rocket_arm, HANDLER_BULLET_PROCESS)) {
                punch.rocket_arm = nullptr;
            } else {
                const f32 e = punch.elapsed * 1.3333334f;
                const f32 x = (1.0f - e) * 0.2f + e * 0.4f;
                GameObject* const arm = punch.rocket_arm;
                m_robot.Push(arm->position + Math::RotateByQuaternion(Vector(0.0f, -1.0f, 0.0f),
                                                                      arm->orientation),
                             PunchRadius(x), PunchForce(x), dt);
            }
        }
        // At 0.75 s the flying arm is deleted. At 0.9 s the real arm returns and the punch ends
        // through kRest, whose clip FireArm started.
        if (punch.rocket_arm != nullptr && punch.elapsed >= 0.75f) {
            m_robot.DeleteObject(punch.rocket_arm);
            punch.rocket_arm = nullptr;
        }
        if (punch.elapsed >= 0.9f) {
            RestoreArm(part);
            punch.phase = PunchState::kRest;
        }
        return false;
    }
    case PunchState::kRest:
        // The punch ends only when the rest clip finishes; returning true lets StepRight or
        // StepLeft free the arm.
        if (anim->IsAnimationFinished(rest)) {
            anim->DisableTrack(track, kTrackFade);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void RobotPunches::LogLanding(const std::string& side, const GameObject* arm, f32 force) const {
    if (arm == nullptr) {
        return;
    }
    // What the renderer draws the arm at, read back from its graphic.
    const std::optional<f32> glow = graphic_looks::Brightness(*arm);
    // Where the robot stands too, so a run can tell a fist that left its body.
    const Vector robot = m_robot.Object() != nullptr ? m_robot.Object()->position : arm->position;
    // If the robot has no object, the log uses the arm's position for the robot; if the graphic
    // gives no brightness, it logs 1.
    sys::Log() << "PlayerComponent: the " << (side == "Right" ? "right" : "left")
               << " fist lands glowing " << (glow ? *glow : 1.0f) << " with a push of " << force
               << " at " << arm->position.x << ", " << arm->position.y << ", " << arm->position.z
               << ", the robot at " << robot.x << ", " << robot.y << ", " << robot.z;
}

void RobotPunches::FireArm(PunchState& punch, const std::string& side, u32 track, u32 part) {
    punch.rocket_arm = nullptr;
    // The flying arm is a new object named for the side, placed, turned and scaled like the real
    // arm so it leaves from the fist.
    punch.rocket_arm = m_robot.CreateObject("FakeRobot" + side + "Arm");
    GameObject* const arm = punch.rocket_arm;
    GameObject* const real = m_robot.Part(part);
    if (arm == nullptr || real == nullptr) {
        // Without a flying arm the punch goes on as an ordinary one.
        punch.rocket_arm = nullptr;
        return;
    }
    // During the flight the real arm is hidden and loses collision; RestoreArm undoes both when
    // the flight or a hold ends.
    m_looks.SetHidden(part, true);
    if (PhysXComponent* body = m_robot.PartBody(part)) {
        body->SetCollisionEnabled(false);
    }
    arm->SetPosition(real->position);
    arm->SetOrientation(real->orientation);
    arm->SetScale(real->scale);
    arm->NotifyComponents();
    if (auto* bullet = dynamic_cast<Projectile*>(arm->GetComponent(ComponentType::Bullet))) {
        bullet->SetFired();
    }
    // The arm flies along the camera's view direction at 400, added to its velocity and applied as
    // a physics move.
    const Vector d = Math::Vec3Normalize(m_camera.Target() - m_camera.Eye());
    arm->SetVelocity(arm->velocity + d * 400.0f);
    arm->MovePhysics(d * 400.0f);
    const std::optional<bool> shown = graphic_looks::Shown(*real);
    sys::Log() << "PlayerComponent: fires the " << (side == "Right" ? "right" : "left")
               << " arm as a rocket, the arm on the robot "
               << (shown.value_or(true) ? "still drawn" : "hidden") << ", from " << real->position.x
               << ", " << real->position.y << ", " << real->position.z;
    // The rest clip starts with the flight at speed 1; after the flight, the kRest phase waits on
    // this same clip.
    punch.phase = PunchState::kRocketFlight;
    punch.elapsed = 0.0f;
    const std::string rest = side + " Punch Rest";
    m_robot.Animation()->SetAnimationSpeed(rest, 1.0f);
    m_robot.Animation()->PlayAnimation(track, rest, kDefaultBlend);
}
