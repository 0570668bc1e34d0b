#pragma once
// The "Bullet" component: a projectile (a laser pulse, a rocket or missile, the robot's flying
// arm or thrown head). It ages, and a contact or old age marks it for its process to blow up.
#include <string>

#include "content/object_types.h"
#include "core/definition_component.h"
#include "core/types.h"
#include "game/holdable.h"
#include "game/projectile.h"

class BulletComponent : public DefinitionComponent, public Projectile, public Holdable {
  public:
    explicit BulletComponent(const std::string& objectType)
        : DefinitionComponent(objectType), m_kind(objectType) {}

    void Update(float dt) override;
    void HandleMessage(BaseMessage* msg, u32 fromId) override;
    // Its object is going with it: whoever holds a handle to it is told.
    ~BulletComponent() override { m_tracker.Clear(); }

    void SetFired() override { m_fired = true; }
    void Track(const ObjectHandle& handle) override { m_tracker = handle; }
    void SetHeld() override { m_held = true; }
    void SetThrown(float lifetime, bool spent) override {
        m_held = false;
        m_lifetime = lifetime;
        if (spent) {
            m_hit = true;
        }
    }

    f32 m_age = 0.0f;
    f32 m_lifetime = 6.5f;
    // To be blown up by the process this frame.
    bool m_dead = false;
    // Held by the robot: neither aged nor retired by a contact.
    bool m_held = false;
    // Launched by the robot (its flying arm).
    bool m_fired = false;
    // Touched something that counts.
    bool m_hit = false;

  private:
    // What the projectile's type name tells, made once.
    const ObjectKind m_kind;
    // A holder's handle to the object, cleared when the process deletes this projectile.
    ObjectHandle m_tracker;
};
