/*
 * Runs the level's projectiles. Each frame the process updates every bullet component, whose own
 * update and collision handling set m_dead. It then takes the dead ones and blows each up: a
 * "MissileExplosion" particle system, one play of the explosion sound, and a request to the level
 * state to delete the object. RemoveComponent also takes a projectile off the list still waiting
 * to blow up. Messages record the sound instance and player component the process is sent, and
 * MSG_BULLET_VALID is answered with whether a tracked bullet belongs to the given object.
 */
#include "city/bullet_process.h"

#include <algorithm>

#include "PhysX/physx_component.h"
#include "city/bullet_component.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/collision.h"
#include "game/radial_force.h"
#include "game/sound_control.h"

namespace {

// Sends a one-off impulse to the physics process. Both id arguments are 0.
void Push(MessageHandler& sender, const Vector& at, f32 radius, f32 force, f32 duration) {
    RadialForce push(at, radius, force, duration, 0, 0, RadialForce::kImpulse);
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> msg(push);
    sender.SendMessage(&msg, HANDLER_PHYSX_PROCESS);
}

// The kind of the object a body belongs to; no kind without one.
ObjectKind KindOf(const PhysXComponent* body) {
    return body != nullptr && body->owner != nullptr ? body->Kind() : ObjectKind();
}

} // namespace

void BulletComponent::Update(float dt) {
    // A held projectile neither ages nor dies, so it can stay in the robot's hand indefinitely.
    if (m_held) {
        return;
    }
    if (m_kind.In(TypeFamily::kLaserPulse)) {
        const Vector v = owner != nullptr ? owner->velocity : Vector(0.0f, 0.0f, 0.0f);
        // A pulse dies once it is older than 0.6 s and its speed is below 100 (squared speed under
        // 10000). For example, velocity (60, 60, 0) gives 7200, so it dies.
        if (v.x * v.x + v.y * v.y + v.z * v.z < 10000.0f && m_age > 0.6f) {
            m_dead = true;
        }
    } else if (!m_hit && m_kind.Is(ObjectTypeId::kFakeRobotHead) && owner != nullptr) {
        // The thrown head shoves what it passes until it first touches something.
        Push(*this, owner->position, 10.0f, 25.0f, dt);
    }
    m_age += dt;
    // With the default lifetime of 6.5 s, the projectile is marked dead on the first update past
    // 6.5 s. Its age then starts again from zero.
    if (m_age > m_lifetime) {
        m_dead = true;
        m_age = 0.0f;
    }
}

void BulletComponent::HandleMessage(BaseMessage* msg, u32 /*fromId*/) {
    if (msg == nullptr || msg->type != MSG_PHYSICS_COLLISION) {
        return;
    }
    // A pulse whose contact involves a UFO or mothership body returns here, before m_hit is set,
    // so that contact leaves it untouched.
    if (m_kind.Is(ObjectTypeId::kLaserPulse)) {
        const Collision* contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
        if (contact != nullptr) {
            for (const PhysXComponent* body : {contact->m_first, contact->m_second}) {
                const ObjectKind other = KindOf(body);
                if (other.In(TypeFamily::kUFO) || other.In(TypeFamily::kMothership)) {
                    return;
                }
            }
        }
        m_dead = true;
    }
    // Any free projectile dies on contact, except the thrown head. The head keeps flying, but its
    // shove in Update stops because m_hit is now set.
    if (!m_held && !m_kind.Is(ObjectTypeId::kFakeRobotHead)) {
        m_dead = true;
    }
    // The flying arms shove much harder at contact than the head does in flight: radius 50, force
    // 150, for 0.25 s.
    if ((m_kind.Is(ObjectTypeId::kFakeRobotLeftArm) ||
         m_kind.Is(ObjectTypeId::kFakeRobotRightArm)) &&
        owner != nullptr) {
        Push(*this, owner->position, 50.0f, 150.0f, 0.25f);
    }
    m_hit = true;
}

Component* BulletProcess::CreateComponent(StreamMap* parameters) {
    auto* bullet = static_cast<BulletComponent*>(
        CreateFromStream<BulletComponent>(parameters, ComponentType::Bullet));
    // Only components that were actually built are tracked, in creation order.
    if (bullet != nullptr) {
        m_bullets.push_back(bullet);
    }
    return bullet;
}

void BulletProcess::RemoveComponent(Component* component) {
    const auto at = std::find(m_bullets.begin(), m_bullets.end(), component);
    // Components this process never tracked are ignored.
    if (at == m_bullets.end()) {
        return;
    }
    // A projectile handed back while it waits for its explosion is not blown up twice.
    std::erase(m_toRetire, *at);
    m_bullets.erase(at);
    m_components.Remove(component);
}

void BulletProcess::HandleMessage(BaseMessage* msg, u32 fromId) {
    if (msg == nullptr) {
        return;
    }
    switch (msg->type) {
    case MSG_SOUND_INSTANCE:
        m_soundReply = ValueFor<MSG_SOUND_INSTANCE>(*msg, nullptr);
        break;
    case MSG_PLAYER_COMPONENT:
        m_player = ValueFor<MSG_PLAYER_COMPONENT>(*msg, nullptr);
        break;
    case MSG_BULLET_VALID: {
        const GameObject* const object = ValueFor<MSG_BULLET_VALID, GameObject*>(*msg, nullptr);
        // A null object is answered with false.
        const bool flies = object != nullptr && std::any_of(m_bullets.begin(), m_bullets.end(),
                                                            [&](const BulletComponent* b) {
                                                                return b->owner == object;
                                                            });
        MessageOf<MSG_BULLET_VALID, bool> reply(flies);
        SendMessage(&reply, fromId);
        break;
    }
    default:
        break;
    }
}

void BulletProcess::Update(float dt) {
    // The explosion sound is loaded on the first update only.
    if (!m_initialized) {
        MessageOf<MSG_LOAD_SOUND> load(kExplosionSound);
        SendMessage(&load, HANDLER_SOUND_PROCESS);
        m_initialized = true;
    }
    // The retire list is rebuilt every frame. Popping from the back blows up the dead in reverse
    // creation order.
    m_toRetire.clear();
    for (BulletComponent* bullet : m_bullets) {
        bullet->Update(dt);
        if (bullet->m_dead) {
            m_toRetire.push_back(bullet);
        }
    }
    while (!m_toRetire.empty()) {
        BulletComponent* const bullet = m_toRetire.back();
        GameObject* const object = bullet->owner;
        m_toRetire.pop_back();
        // A projectile without an object is dropped without an explosion.
        if (object == nullptr) {
            continue;
        }
        ParticleSystemInfo info;
        info.position = object->position;
        info.name = "MissileExplosion";
        MessageOf<MSG_CREATE_PARTICLE_SYSTEM> effect(info);
        SendMessage(&effect, HANDLER_GRAPHICS_PROCESS);
        // The sound process answers at once with an instance, heard once where the projectile
        // blew up.
        m_soundReply = nullptr;
        MessageOf<MSG_GET_SOUND_INSTANCE> sound(kExplosionSound);
        SendMessage(&sound, HANDLER_SOUND_PROCESS);
        // Without a sound control or a returned instance, the explosion is silent.
        if (m_soundReply != nullptr && m_sound_control != nullptr) {
            m_sound_control->PlayAt(m_soundReply, kExplosionVolume, object->position);
        }
        MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(object);
        SendMessage(&remove, HANDLER_LEVEL_STATE);
    }
}
