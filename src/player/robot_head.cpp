/*
 * Manages the robot's detachable head as a separate object. PullOff spawns it in front of the
 * owner and hides the real head. Thrown hands it to the projectile system and starts the off
 * clock. Regrow, called each frame, grows a replacement from the body toward the real head's pose,
 * then shows the real head again. m_head_off_time is the shared clock: while it is negative no
 * regrow is pending, and only then can PutBack return a pulled-off head.
 */
#include "player/robot_head.h"

#include <algorithm>

#include "PhysX/physx_component.h"
#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "game/holdable.h"
#include "game/projectile.h"
#include "graphics/particle_system_cpu.h"
#include "player/graphic_looks.h"
#include "player/player_component.h"
#include "player/player_effects.h"
#include "player/robot_link.h"

namespace {

// Regrow timing in seconds of off time: nothing grows before kRegrowStart, and at kRegrowEnd the
// grown head reaches full size and is swapped for the real one.
constexpr f32 kRegrowStart = 3.0f;
constexpr f32 kRegrowEnd = 4.0f;

} // namespace

RobotHead::RobotHead(RobotLink& robot) : m_robot(robot) {}

void RobotHead::Thrown() {
    // The thrown head is the projectiles' now and may blow up at any time: the robot keeps
    // only a handle to it, which the projectile process clears (a new head grows from the
    // neck). A head that is no projectile is not kept at all.
    m_head_thrown = true;
    // Zero starts the clock that Regrow advances each frame.
    m_head_off_time = 0.0f;
    // Any handle left from an earlier throw is dropped before a new one may be taken.
    m_thrown_head.Reset();
    if (m_fake_head != nullptr) {
        if (auto* flying =
                dynamic_cast<Projectile*>(m_fake_head->GetComponent(ComponentType::Bullet))) {
            m_thrown_head = ObjectHandle::To(m_fake_head);
            flying->Track(m_thrown_head);
        }
    }
    // Cleared in both branches, so from here Loose() can report the flying head only through
    // m_thrown_head.
    m_fake_head = nullptr;
}

void RobotHead::PutBack() {
    // Only a head pulled off but not yet thrown is put back; while the off clock runs this does
    // nothing.
    if (m_fake_head == nullptr || m_head_off_time >= 0.0f) {
        return;
    }
    m_robot.DeleteObject(m_fake_head);
    m_fake_head = nullptr;
    ShowRealHead(true);
}

void RobotHead::ShowRealHead(bool shown) {
    GameObject* const head = m_robot.Part(RobotLink::kHead);
    if (head == nullptr) {
        return;
    }
    graphic_looks::SetShown(*head, shown);
    // Collision follows visibility, so the hidden head is passed through; a part without a physics
    // body only changes its look.
    if (PhysXComponent* body = RobotLink::BodyOf(head)) {
        body->SetCollisionEnabled(shown);
    }
}

GameObject* RobotHead::PullOff(f32 laserCooldown) {
    GameObject* const head = m_robot.CreateObject(object_type::kFakeRobotHead);
    if (head == nullptr) {
        return nullptr;
    }
    // The object is discarded before ShowRealHead is reached, so the real head stays visible and
    // solid.
    if (RobotLink::BodyOf(head) == nullptr) {
        // A head that cannot fly is no head to throw: the robot keeps its own.
        m_robot.DeleteObject(head);
        return nullptr;
    }
    m_fake_head = head;
    const GameObject* const owner = m_robot.Object();
    head->SetOrientation(owner->orientation);
    // Placed 16 up and 5 back in the owner's local frame, turned by its orientation;
    // NotifyComponents follows the pose change.
    head->SetPosition(owner->position +
                      Math::RotateByQuaternion(Vector(0.0f, 16.0f, -5.0f), owner->orientation));
    head->NotifyComponents();
    GameObject* const realHead = m_robot.Part(RobotLink::kHead);
    if (laserCooldown > 0.0f) {
        // The cooldown glow goes with the head.
        if (ParticleSystemCPU* glow = m_robot.CreateEffect("LaserCooldown", head->position)) {
            // The glow's life is the remaining cooldown times 1000: 2.5 s left gives 2500.
            glow->m_settings.m_system_life = laserCooldown * 1000.0f;
            player_effects::Attach(*head, glow);
        }
        if (realHead != nullptr) {
            // The real head's first particle system, if it has any, is detached while the new glow
            // rides on the loose head.
            const auto systems = realHead->components.find(ComponentType::ParticleSystem);
            if (systems != realHead->components.end() && !systems->second.empty()) {
                player_effects::Remove(*realHead,
                                       dynamic_cast<ParticleSystemCPU*>(systems->second.front()));
            }
        }
    }
    ShowRealHead(false);
    return head;
}

void RobotHead::Regrow(float dt) {
    GameObject* const body = m_robot.Part(RobotLink::kBody);
    GameObject* const head = m_robot.Part(RobotLink::kHead);
    auto* const cables =
        body != nullptr
            ? dynamic_cast<PlayerChildComponent*>(body->GetComponent(ComponentType::PlayerChild))
            : nullptr;
    const auto bulge = [cables](f32 amplitude, f32 centre, f32 spread) {
        if (cables != nullptr) {
            cables->SetBulge(amplitude, centre, spread);
        }
    };
    // A negative off time means no head is off, and the cable bulge is held at zero.
    if (m_head_off_time < 0.0f) {
        bulge(0.0f, 0.0f, 0.0f);
        return;
    }
    m_head_off_time += dt;
    // For the first 3 s after the throw the cable stays flat and nothing grows.
    if (m_head_off_time < kRegrowStart) {
        bulge(0.0f, 0.0f, 0.0f);
        return;
    }
    // Runs once, on the first frame past kRegrowStart: the thrown head's handle is dropped, and a
    // replacement is made at scale 0.1 and marked held.
    if (m_head_thrown) {
        // The head that grows back is the robot's from now on, not the one it threw.
        m_thrown_head.Reset();
        if (GameObject* grown = m_robot.CreateObject(object_type::kFakeRobotHead)) {
            m_fake_head = grown;
            grown->SetScale(Vector(0.1f, 0.1f, 0.1f));
            grown->NotifyComponents();
            if (auto* holdable =
                    dynamic_cast<Holdable*>(grown->GetComponent(ComponentType::Bullet))) {
                holdable->SetHeld();
            }
        }
        m_head_thrown = false;
    }
    // f is the off time minus 3, capped at 1. At 3.5 s, f is 0.5, giving a bulge of 0.5 centred at
    // 0.75 with spread 0.25.
    const f32 f = std::min(1.0f - (kRegrowEnd - m_head_off_time), 1.0f);
    if (m_head_off_time < kRegrowEnd) {
        bulge(f, 1.5f * f, 0.5f * f);
    } else {
        bulge(0.0f, 0.0f, 0.0f);
    }
    // As f rises, the grown head moves from 3 above the body to the real head's position. At f 0.5
    // it sits halfway there at half size.
    if (body != nullptr && head != nullptr && m_fake_head != nullptr) {
        m_fake_head->SetPosition((body->position + Vector(0.0f, 3.0f, 0.0f)) * (1.0f - f) +
                                 head->position * f);
        m_fake_head->SetScale(Vector(f, f, f));
        m_fake_head->SetOrientation(head->orientation);
    }
    // At 4 s the real head returns, the clock goes back to -1 and the grown head is deleted, so
    // Off() turns false.
    if (m_head_off_time >= kRegrowEnd) {
        ShowRealHead(true);
        m_head_off_time = -1.0f;
        m_robot.DeleteObject(m_fake_head);
        m_fake_head = nullptr;
    }
}
