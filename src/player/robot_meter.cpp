/*
 * Lays out the robot's health meter as a ring of segment objects on the body part and lights as
 * many as the health fraction allows. Update takes the current and maximum health. When the lit
 * count drops, it spawns sparks on the body, turned with the robot, and logs the new count. Then,
 * on each call, it places every segment from the body's pose and sets its glow.
 */
#include "player/robot_meter.h"

#include <algorithm>
#include <numbers>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "graphics/particle_system_cpu.h"
#include "platform/system/log.h"
#include "player/graphic_looks.h"
#include "player/robot_link.h"

namespace {

constexpr f32 kPi = std::numbers::pi_v<f32>;
// Segment objects are the robot's children from index 6, after the body parts.
constexpr u32 kFirstSegment = 6;
constexpr f32 kRingTilt = kPi / 18.0f;
constexpr f32 kLitBrightness = 15.0f;

void RotateDirection(f32 (&v)[3], const Quaternion& q) {
    const Vector turned = Math::RotateByQuaternion(Vector(v[0], v[1], v[2]), q);
    v[0] = turned.x;
    v[1] = turned.y;
    v[2] = turned.z;
}

} // namespace

RobotMeter::RobotMeter(RobotLink& robot) : m_robot(robot) {}

void RobotMeter::Update(f32 health, f32 maxHealth) {
    GameObject* const body = m_robot.Part(RobotLink::kBody);
    if (body == nullptr || maxHealth == 0.0f) {
        return;
    }
    // The owner exists here, since Part found a body among its children.
    const GameObject& robot = *m_robot.Object();
    // The cast truncates toward zero, so a partly lost segment counts as lost; segments 0 to n are
    // lit.
    const int n = static_cast<int>(health / maxHealth * kSegments);
    // The count only goes down here, so sparks come once per drop and never when health rises.
    if (m_meter_segments > n) {
        m_meter_segments = n;
        const Vector at =
            body->position + Math::RotateByQuaternion(Vector(0.0f, 1.25f, 2.6f), body->orientation);
        ParticleSystemCPU* const sparks = m_robot.CreateEffect("RobotMeterSparks", at);
        if (sparks != nullptr) {
            RotateDirection(sparks->m_settings.m_velocity_initial_low, robot.orientation);
            RotateDirection(sparks->m_settings.m_velocity_initial_high, robot.orientation);
        }
        // Segment n still shows lit, so n + 1 stay lit (the first one even at no health).
        sys::Log() << "PlayerComponent: the meter drops to " << std::max(n, 0) + 1
                   << " lit segments" << (sparks != nullptr ? ", with sparks" : ", no sparks");
    }
    const Quaternion tilt = Math::QuaternionRotationMatrix(Math::MatrixRotationX(kRingTilt));
    for (int i = 0; i < kSegments; ++i) {
        // A robot built with fewer segments shows the ones it has.
        GameObject* const segment = m_robot.Part(kFirstSegment + static_cast<u32>(i));
        if (segment == nullptr) {
            break;
        }
        // Segments step a sixth of pi around the ring, starting a twelfth in: i = 0 sits at 15
        // degrees, i = 1 at 45.
        const f32 theta = (static_cast<f32>(i) / 6.0f + 1.0f / 12.0f) * kPi;
        // A point 0.9 up is turned about Z by theta and tilted by kRingTilt, moved to the ring's
        // centre, and carried into world space by the body's pose.
        const Float4x4 turn = Math::MatrixRotationZ(theta) * Math::MatrixRotationX(kRingTilt);
        const Vector local = Vector(Math::Vec3TransformCoord(Vector(0.0f, 0.9f, 0.0f), turn)) +
                             Vector(0.0f, 2.25f, 2.6f);
        segment->SetPosition(body->position + Math::RotateByQuaternion(local, body->orientation));
        segment->SetOrientation(
            Math::QuaternionMultiply(Math::QuaternionMultiply(body->orientation, tilt),
                                     Math::QuaternionRotationMatrix(Math::MatrixRotationZ(theta))));
        segment->SetScale(Vector(1.25f, 1.25f, 2.0f));
        // Lit segments glow; with a power-up they are highlighted too.
        graphic_looks::SetHighlight(*segment, m_robot.PowerLevel() >= 1 && i <= n);
        graphic_looks::SetBrightness(*segment, i <= n ? kLitBrightness : 1.0f);
    }
}
