/*
 * Keeps the robot's view angles and a third-person camera that trails them. MouseLook turns the
 * heading and the view pitch from the bound mouse deltas and tilts the upper-body animation layer.
 * Update then eases the camera pitch and yaw toward those angles and shifts the camera sideways
 * with strafing and with what the hand holds. It sends the eye and target to the graphics process
 * and a listener point to the sound process. FaceSequence and ResetView set the angles directly.
 */
#include "player/robot_camera.h"

#include <cmath>
#include <numbers>

#include "animation/animation_controller.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/controls_source.h"
#include "game/player_info.h"
#include "player/player_process.h"
#include "player/robot_link.h"

namespace {

constexpr f32 kPi = std::numbers::pi_v<f32>;
constexpr f32 kTwoPi = 2.0f * kPi;
constexpr f32 kTurnRate = 14.0f;
constexpr f32 kOffsetRate = 2.0f;
constexpr f32 kStrafeShift = 4.0f;

constexpr f32 kLookSensitivity = 0.5f;
constexpr f32 kLaserSensitivity = 0.05f;
constexpr f32 kHoldSensitivity = 0.075f;
constexpr f32 kTurnScale = 0.0085f;
constexpr f32 kPitchScale = 0.005f;
// The view pitch stays between 0.2π and 0.8π, so the camera never looks straight up or down.
constexpr f32 kPitchMargin = 0.2f * kPi;
constexpr f32 kMinTurn = 0.0000099999997f;
constexpr u32 kUpperBodyLayer = 1;

// Moves value toward goal by the fraction rate of the gap, never past it.
f32 Approach(f32 value, f32 goal, f32 rate) {
    const f32 gap = goal - value;
    const f32 next = value + gap * rate;
    // An overshoot is cut off: from 0 toward 10 at rate 0.5 gives 5, but at rate 1.4 it gives 10,
    // not 14.
    if ((gap > 0.0f && next > goal) || (gap <= 0.0f && next < goal)) {
        return goal;
    }
    return next;
}

} // namespace

RobotCamera::RobotCamera(RobotLink& robot)
    : m_robot(robot), m_pitch(kPi / 2.0f), m_camera_pitch(kPi / 2.0f) {}

Vector RobotCamera::Orbit() const {
    return Vector(std::sin(m_yaw) * std::sin(m_camera_pitch), std::cos(m_camera_pitch),
                  std::cos(m_yaw) * std::sin(m_camera_pitch)) *
           kOrbitRadius;
}

Vector RobotCamera::Aim() const {
    const Vector d = m_camera_target - m_camera_eye;
    return Math::Vec3Length(d) > 0.0f ? Vector(Math::Vec3Normalize(d)) : d;
}

void RobotCamera::FaceSequence(const Quaternion& heading) {
    // The heading's facing decides the yaw the sequence starts and ends at.
    const f32 a = 2.0f * heading.x * heading.z - 2.0f * heading.w * heading.y;
    const f32 c = 1.0f - (2.0f * heading.y * heading.y + 2.0f * heading.x * heading.x);
    const f32 b = 2.0f * (heading.x * heading.w + heading.y * heading.z);
    // Only the x and z parts (a and c) of the normalized vector set the yaw; b only enters the
    // length. A zero length leaves the yaw unchanged. With a 0 and c −1 the yaw is 2π − (π/2 +
    // π/2) = π.
    const f32 length = std::sqrt(a * a + b * b + c * c);
    if (length > 0.0f) {
        m_yaw = kTwoPi - (std::atan2(-c / length, -a / length) + kPi / 2.0f);
    }
    m_pitch = kPi / 2.0f;
    m_camera_pitch = kPi / 2.0f;
}

void RobotCamera::ResetView() {
    m_pitch = kPi / 2.0f;
    m_camera_pitch = kPi / 2.0f;
    m_yaw = 0.0f;
}

void RobotCamera::Update(float dt, const Quaternion& q) {
    const GameObject* const owner = m_robot.Object();
    if (owner == nullptr) {
        return;
    }
    // The object's offset is the vector stored after its position.
    const Vector base = owner->position - owner->lastPosition + Vector(0.0f, kCameraHeight, 0.0f);
    m_camera_target = base;

    // The yaw trails the reversed heading direction: a facing of (1, 0, 0) gives a target yaw of
    // 2π − π/2 = 3π/2.
    Vector facing = Quaternion::GetDirection(q) * -1.0f;
    const f32 targetYaw = kTwoPi - (kPi / 2.0f + std::atan2(facing.z, facing.x));
    m_target_yaw = targetYaw;
    m_target_pitch = m_pitch;

    const f32 rate = dt * kTurnRate;
    m_camera_pitch = Approach(m_camera_pitch, m_pitch, rate);

    const f32 a = m_yaw;
    // A gap above π is stepped the other way: with yaw 0.1 and target 6.2 the goal becomes 6.2 −
    // 2π ≈ −0.08, and the result is wrapped back into 0..2π.
    if (std::fabs(a - targetYaw) > kPi) {
        // The short way round crosses the 0/2π seam.
        const f32 s = targetYaw > a ? -1.0f : 1.0f;
        f32 yaw = a + ((targetYaw + kTwoPi * s) - a) * rate;
        while (yaw > kTwoPi) {
            yaw -= kTwoPi;
        }
        while (yaw < 0.0f) {
            yaw += kTwoPi;
        }
        if ((s < 0.0f && targetYaw > yaw) || (s > 0.0f && yaw > targetYaw)) {
            yaw = targetYaw;
        }
        m_yaw = yaw;
    } else {
        m_yaw = Approach(a, targetYaw, rate);
    }

    Vector move = m_robot.Input().m_movement;
    if (g_player_mode != 0) {
        move = Vector(0.0f, 0.0f, 0.0f);
    }
    // n is the movement length before z is dropped and the held offset added; a zero length
    // becomes 1 below so the division is defined.
    f32 n = move.Length();
    move.z = 0.0f;
    const Vector& held = m_held_camera_offset;
    if (!(held == Vector(0.0f, 0.0f, 0.0f))) {
        // Steering against the held offset counts a quarter: held x −0.5 and move x 1 leave move x
        // at −0.25.
        if (held.x * move.x + held.y * move.y < 0.0f) {
            move.x *= 0.25f;
        }
        move.x = held.x + move.x;
    }
    const Vector right = Quaternion::GetRight(q);
    if (n == 0.0f) {
        n = 1.0f;
    }
    // With move x 1 and n 1 the goal is 4 units along −right; with no movement and held x −0.5 it
    // is 2 units along +right.
    const Vector goal = right * (-move.x * (kStrafeShift / n));
    m_camera_offset += (goal - m_camera_offset) * (dt * kOffsetRate);

    const Vector orbit = Orbit();
    m_camera_eye = base + orbit + m_camera_offset;
    m_camera_target = base + m_camera_offset;

    PlayerInfo info;
    info.m_target = m_camera_target;
    info.m_eye = m_camera_eye;
    info.m_controls = m_robot.Input();
    MessageOf<MSG_PLAYER_CAMERA> feed(info);
    m_robot.Send(feed, HANDLER_GRAPHICS_PROCESS);
    // The listener stands 20 of the orbit's 42 units from the eye toward the target.
    MessageOf<MSG_SOUND_LISTENER_POSITION> listener(m_camera_eye -
                                                    orbit * (kListenerDistance / orbit.Length()));
    m_robot.Send(listener, HANDLER_SOUND_PROCESS);
}

void RobotCamera::MouseLook(Quaternion& heading, bool bowed, bool dying) {
    f32 s = m_robot.LaserFiring() ? kLaserSensitivity : kLookSensitivity;
    if (g_player_mode != 0) {
        s = kHoldSensitivity;
    }
    f32 dx = 0.0f;
    f32 dy = 0.0f;
    // The first call reads no mouse movement, whatever the controls report.
    if (m_first_mouse_frame) {
        m_first_mouse_frame = false;
    } else if (m_robot.Controls() != nullptr) {
        const BoundControls& controls = m_robot.Controls()->GetBoundControls();
        dx = controls.m_mouse_x;
        dy = controls.m_mouse_y;
    }
    GameObject* const owner = m_robot.Object();
    // Only turning is held back while dying or in a hold; the pitch below still follows the mouse.
    if (std::fabs(dx) >= kMinTurn && g_player_mode == 0 && !dying && owner != nullptr) {
        heading.Integrate(Vector(0.0f, 1.0f, 0.0f), -dx * s * kTurnScale);
        owner->SetOrientation(Math::QuaternionMultiply(heading, owner->lastOrientation));
    }
    m_pitch -= kPi * s * kPitchScale * dy;
    m_pitch = std::fmin(std::fmax(m_pitch, kPitchMargin), kPi - kPitchMargin);
    if (AnimationController* const anim = m_robot.Animation()) {
        const bool bent = bowed || anim->GetCurrentAnimationName() == "Die";
        // Level pitch π/2 leaves the upper body straight and the 0.2π limit bends it by 0.3π; a
        // bowed or dying robot stays at π/8.
        anim->SetRotationAngle(kUpperBodyLayer, bent ? kPi * 0.125f : kPi / 2.0f - m_pitch);
    }
}
