/*
 * Tracks the health of a building or loose piece together with its crumble timer, collapse phase
 * and throw ramp. Physics messages and per-frame updates drive all of these. HandleMessage turns
 * collision and force messages into damage through OnStartTouch, OnTouch and OnForce, scaled by
 * the static multiplier and ThrowFactor. Update advances the timers, starts a collapse when health
 * runs out or a loose piece finishes crumbling, and sets the damage shade. Sounds, graphics,
 * lights and markers go through BuildingServices from the BuildingProcess, or through the defaults
 * when there is no process.
 */
#include "city/building_component.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PhysX/physx_component.h"
#include "city/building_process.h"
#include "city/building_services.h"
#include "core/asset_paths.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/collision.h"
#include "platform/system/crt_rand.h"

namespace {

// Bits tested in a contact's m_events; when both are set, start-touch takes precedence.
constexpr u32 kStartTouch = 2;
constexpr u32 kTouch = 8;

// An unthrown building ignores these units unless the unit itself has been thrown.
bool IsGroundUnit(const ObjectKind& kind) {
    return kind.Is(ObjectTypeId::kAIGroundTank) || kind.Is(ObjectTypeId::kAIGroundTankObjective) ||
           kind.Is(ObjectTypeId::kAIFlyHelicopter) || kind.In(TypeFamily::kGroundCar);
}

bool IsMothership(const ObjectKind& kind) {
    return kind.Is(ObjectTypeId::kAIBossFlyMothershipBase) ||
           kind.Is(ObjectTypeId::kAIBossFlyMothershipBFGCore);
}

// The multiple of the base damage an enemy's impact does; 0 for anything else.
float EnemyImpact(const ObjectKind& kind) {
    if (kind.Is(ObjectTypeId::kAIBossFlyFlythra) || kind.Is(ObjectTypeId::kAIBossFlyUFO)) {
        return 4.0f;
    }
    if (kind.Is(ObjectTypeId::kAIFlyUFOChild) || kind.Is(ObjectTypeId::kAIFlyMediumUFO)) {
        return 2.0f;
    }
    if (IsMothership(kind)) {
        return 15.0f;
    }
    return kind.In(TypeFamily::kAI) ? 2.0f : 0.0f;
}

bool IsArm(const ObjectKind& kind) {
    return kind.In(TypeFamily::kRobotRightArm) || kind.In(TypeFamily::kRobotLeftArm);
}

BuildingComponent* BuildingOf(GameObject* object) {
    return object != nullptr
               ? dynamic_cast<BuildingComponent*>(object->GetComponent(ComponentType::Building))
               : nullptr;
}

// Picks impact sound 1, 2 or 3 at random.
std::string ImpactSound() {
    return asset_path::BuildingImpactSound(crt::Rand() % 3 + 1);
}

} // namespace

// Health and maximum health both start at the defined health.
BuildingComponent::BuildingComponent(const std::string& objectType, float health, bool grabbable,
                                     BuildingProcess* buildingProcess)
    : DefinitionComponent(objectType), m_grabbable(grabbable), m_health(health),
      m_max_health(health), m_building_process(buildingProcess), m_kind(objectType) {}

BuildingComponent::~BuildingComponent() {
    if (m_quadtree_node != nullptr) {
        [[maybe_unused]] const bool removed = m_quadtree_node->Remove(this);
        assert(removed && "Object not removed from quadtree node.");
        m_quadtree_node = nullptr;
    }
}

PhysXComponent* BuildingComponent::Physics() const {
    return owner != nullptr
               ? dynamic_cast<PhysXComponent*>(owner->GetComponent(ComponentType::Physics))
               : nullptr;
}

GameObject* BuildingComponent::RobotObject() const {
    return m_building_process != nullptr ? m_building_process->RobotObject() : nullptr;
}

BuildingServices& BuildingComponent::Services() const {
    return m_building_process != nullptr ? m_building_process->Services()
                                         : BuildingServices::Defaults();
}

// Example: a building that is not thrown gets 2. A thrown one halfway through its ramp gets 2 ×
// 0.5³ = 0.25, rising to 2 at the end of the ramp, so fresh throws take little damage.
float BuildingComponent::ThrowFactor() const {
    if (!m_thrown) {
        return 2.0f;
    }
    const float t = m_throw_time / m_throw_ramp;
    return 2.0f * t * t * t;
}

void BuildingComponent::Damage(float amount) {
    // Example: with the multiplier at 1 and no throw, an amount of 3 removes 6 health.
    m_health -= s_damage_multiplier * ThrowFactor() * amount;
}

void BuildingComponent::DamageHeavy(float amount) {
    Damage(amount * 4.0f);
}

void BuildingComponent::StartCollapse() {
    m_collapsing = true;
    m_timer = 0.0f;
}

void BuildingComponent::Initialize() {
    BuildingServices& services = Services();
    if (owner == nullptr) {
        return;
    }
    if (services.HasSoundPlayer(owner)) {
        // Preloads every impact sound and the explosion, but only for objects that have a sound
        // player.
        for (unsigned i = 1; i <= asset_path::kBuildingImpactSoundCount; ++i) {
            services.PreloadSound(asset_path::BuildingImpactSound(i));
        }
        services.PreloadSound(asset_path::kMediumExplosionSoundUnprefixed);
    }
    if (router != nullptr) {
        MessageOf<MSG_OBJECT_LEVEL_SPAWN> spawned(m_object_type);
        SendMessage(&spawned, HANDLER_GAME_LOGIC_PROCESS);
    }
    if (services.HasGraphic(owner) && !services.IsGraphicAnchored(owner)) {
        // A graphic that is not anchored makes this a loose piece, which crumbles on a timer and
        // can be culled.
        m_loose = true;
    }
    if (services.HasObjectiveMarker(owner)) {
        Vector min;
        Vector max;
        // The marker sits at the mesh top, or at 0 without bounds. The reactor's marker is raised
        // by 5 and the gas objective's lowered by 8. Endless mode removes the marker after placing
        // it.
        float top = services.GetMeshBounds(owner, &min, &max) ? max.y : 0.0f;
        if (m_kind.Is(ObjectTypeId::kBuildingReactor)) {
            top += 5.0f;
        } else if (m_kind.Is(ObjectTypeId::kBuildingGasObjective)) {
            top -= 8.0f;
        }
        services.SetObjectiveOffset(owner, Vector(0.0f, top, 0.0f));
        if (m_building_process != nullptr && m_building_process->m_endless) {
            services.RemoveObjectiveMarker(owner);
        }
    }
    if (const PhysXComponent* physics = Physics()) {
        // Keeps the building's own physics id so that Update can restore it when the throw ramp
        // ends.
        m_physics_id = physics->GetId();
    }
}

void BuildingComponent::Update(float dt) {
    if (owner == nullptr) {
        return;
    }
    BuildingServices& services = Services();
    // Measured once, for pieces that are not loose, from the first bounding box that appears.
    if (!m_loose && m_bounding_radius == 0.0f && owner->boundingBox != nullptr) {
        m_bounding_radius = owner->boundingBox->m_extents.Length();
    }
    if (!m_held) {
        if (m_thrown) {
            m_throw_time = std::min(m_throw_time + dt, m_throw_ramp);
            // While the ramp runs the robot's own pushes skip the building and the robot's
            // body passes through it (the robot's group); afterwards both are its own again.
            if (PhysXComponent* physics = Physics()) {
                if (m_throw_time < m_throw_ramp) {
                    physics->SetId(
                        m_building_process != nullptr ? m_building_process->RobotPhysicsId() : 0u);
                    physics->SetGroupsMask(0u);
                } else {
                    physics->SetId(m_physics_id);
                    physics->SetGroupsMask(m_physics_id);
                }
            }
        }
        if (m_collapsing) {
            m_timer += dt;
            const bool gas = m_kind.In(TypeFamily::kBuildingGas);
            // A collapse ends after 1 s for a loose piece and 1.5 s for a gas building. Any other
            // building has an end of 0 and is removed on its first collapse update. Gas shading
            // rises from 1 towards 1.75; the others fall from 0.75.
            const float end = m_loose ? 1.0f : (gas ? 1.5f : 0.0f);
            m_timer = std::clamp(m_timer, 0.0f, end);
            if (m_timer >= end) {
                m_remove = true;
            }
            if (services.HasGraphic(owner)) {
                services.SetDamageShade(owner,
                                        gas ? 1.0f + 0.5f * m_timer : 0.75f - 0.25f * m_timer);
            }
        } else {
            // Crumbling starts only after something has set the timer above 0, such as landing on
            // an invisible plane. Example: 600 buildings give speed 3. m lies between 0.902 and
            // 1.1, and a thrown piece is slowed by the cube of the ramp's progress.
            if (m_loose && m_timer > 0.0f) {
                const float n = m_building_process != nullptr
                                    ? static_cast<float>(m_building_process->BuildingCount())
                                    : 0.0f;
                const float speed = std::max((n - 500.0f) * 0.02f, 0.0f) + 1.0f;
                float g = 1.0f;
                if (m_thrown) {
                    const float t = m_throw_time / m_throw_ramp;
                    g = t * t * t;
                }
                const float m = 1.1f - static_cast<float>(crt::Rand() % 100) * 0.002f;
                m_timer += m * g * speed * dt;
            }
            if (m_thrown) {
                // Example: moving at 10 units/s for 1 s costs 0.2 health.
                m_health -= owner->velocity.Length() * dt * 0.02f;
            }
            if ((m_loose && m_timer >= kCrumbleEnd) || m_health <= 0.0f) {
                StartCollapse();
            }
            if (services.HasGraphic(owner)) {
                // Example: a building that is not loose at half health gets 0.75 + 0.25 × 0.5 =
                // 0.875.
                const float share = m_max_health > 0.0f ? m_health / m_max_health : 0.0f;
                const float v = m_loose ? (share + m_timer * 0.2f) * 0.5f : share;
                services.SetDamageShade(owner, 0.75f + 0.25f * v);
            }
        }
    }
    if (m_loose && (m_building_process == nullptr || m_building_process->MayCull(*this))) {
        const GameObject* robot = RobotObject();
        if (robot != nullptr && (owner->position - robot->position).LengthSquared() > kFarSquared) {
            // Taken away for distance, not destroyed: no effects and no reward.
            m_remove = true;
            m_silent = true;
        }
    }
    // Each update switches off the lights of a thrown building, except a billboard.
    if (m_thrown && !m_kind.In(TypeFamily::kBillboard)) {
        services.SwitchOffLights(owner);
    }
}

void BuildingComponent::HandleMessage(BaseMessage* msg, u32) {
    if (msg->type == MSG_PHYSICS_COLLISION) {
        const Collision* contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
        if (contact == nullptr) {
            return;
        }
        const PhysXComponent* other = nullptr;
        // Uses the side of the contact that is not this object; a contact with no such side is
        // ignored.
        if (contact->m_first != nullptr && contact->m_first->GetOwner() != owner) {
            other = contact->m_first;
        } else if (contact->m_second != nullptr && contact->m_second->GetOwner() != owner) {
            other = contact->m_second;
        }
        if (other == nullptr) {
            return;
        }
        if ((contact->m_events & kStartTouch) != 0) {
            OnStartTouch(other->GetOwner(), other->m_object_type, other->Kind());
        } else if ((contact->m_events & kTouch) != 0) {
            OnTouch(*contact, other->Kind());
        }
    } else if (msg->type == MSG_PHYSICS_FORCE) {
        OnForce(ValueFor<MSG_PHYSICS_FORCE>(*msg, 0.0f));
    }
}

void BuildingComponent::OnStartTouch(GameObject* other, const std::string& type,
                                     const ObjectKind& kind) {
    if (m_collapsing || m_held) {
        return;
    }
    // A citizen, and a ground unit that has not been thrown when this building has not been thrown
    // either, does no damage and makes no sound.
    if (!m_thrown && IsGroundUnit(kind)) {
        if (!Services().IsUnitThrown(other)) {
            return;
        }
    } else if (kind.In(TypeFamily::kGroundCitizen)) {
        return;
    }

    // The base factor b is 1. A thrown building gets 7.5, or 11.25 while its ramp runs, and a
    // bowling ball multiplies b by a further 7.5.
    float b = 1.0f;
    if (m_thrown) {
        b = m_throw_time < m_throw_ramp ? 1.5f * 7.5f : 7.5f;
    }
    if (kind.Is(ObjectTypeId::kBuildingBowlingBall)) {
        b *= 7.5f;
    }

    // Enemy damage is added on top of the damage for the contact's category below.
    const float enemy = EnemyImpact(kind);
    if (enemy > 0.0f) {
        Damage(b * enemy);
    }

    // An invisible plane starts a loose piece crumbling. It costs a gas building 3b, and if that
    // empties its health the collapse starts part-way, with the timer at 0.75.
    if (kind.Is(ObjectTypeId::kInvisiblePlane)) {
        if (m_loose) {
            m_timer = 0.1f;
        }
        if (m_kind.In(TypeFamily::kBuildingGas)) {
            Damage(3.0f * b);
            if (m_health <= 0.0f) {
                m_collapsing = true;
                m_timer = 0.75f;
            }
        }
    }

    float volume = 0.0f;
    bool robotBase = false;
    if (IsArm(kind)) {
        // Example: an arm with b = 1 calls DamageHeavy(0.75), which becomes Damage(3) and removes
        // 6 health when the building is not thrown.
        DamageHeavy(0.75f * b);
    } else if (kind.In(TypeFamily::kRobotHead)) {
        DamageHeavy(1.25f * b);
    } else if (kind.Is(ObjectTypeId::kRobotBody)) {
        DamageHeavy(0.35f * b);
    } else if (kind.Is(ObjectTypeId::kRobotLeg)) {
        // A robot leg does 17.5b damage to a loose piece but only 0.0875b to a building that is
        // not loose.
        DamageHeavy(m_loose ? 50.0f * b * 0.35f : 0.25f * b * 0.35f);
    } else if (kind.Is(ObjectTypeId::kRobotBase) && (m_loose || m_kind.In(TypeFamily::kCar))) {
        DamageHeavy(3.0f * b);
        robotBase = true;
    } else if (kind.In(TypeFamily::kBuilding)) {
        const BuildingComponent* otherBuilding = BuildingOf(other);
        // s is 0.75 when both buildings are the same type, and it shrinks by a further factor of
        // 0.2 when the other object moves slower than 5 units/s.
        float s = type == m_object_type ? 0.75f : 1.0f;
        if (other != nullptr && other->velocity.LengthSquared() < 25.0f) {
            s *= 0.2f;
        }
        const bool otherLoose = otherBuilding != nullptr && otherBuilding->m_loose;
        if (m_loose) {
            Damage(b * (otherLoose ? 0.35f : 0.75f) * 0.4f);
        } else {
            Damage((otherLoose ? 0.15f : 6.0f) * s * b * 0.25f);
        }
        volume = otherBuilding != nullptr && otherBuilding->m_thrown ? 0.8f : 0.6f;
        if (otherLoose) {
            volume *= 0.8f;
        }
    } else if (m_thrown && kind.Is(ObjectTypeId::kInvisiblePlane)) {
        Damage(0.15f * b);
    } else {
        Damage(0.1f * b);
    }

    LightsOutWhenWeak();

    // The sound volume is set by the kind that was hit. A hit between buildings keeps its own
    // volume unless a later branch overrides it; anything else stays at 0.
    if (IsArm(kind)) {
        volume = 0.9f;
    } else if (kind.Is(ObjectTypeId::kRobotBody) || kind.Is(ObjectTypeId::kRobotLeg) ||
               kind.In(TypeFamily::kRobotHead)) {
        volume = 0.8f;
    } else if (robotBase) {
        volume = 0.4f;
    } else if (kind.Is(ObjectTypeId::kMissile) || kind.Is(ObjectTypeId::kRocket) ||
               kind.Is(ObjectTypeId::kAIGroundTank) ||
               kind.Is(ObjectTypeId::kAIGroundTankObjective) ||
               kind.Is(ObjectTypeId::kAIFlyHelicopter) || kind.Is(ObjectTypeId::kAIBossFlyUFO) ||
               kind.Is(ObjectTypeId::kAIFlyUFOChild)) {
        volume = 0.6f;
    } else if ((m_thrown && kind.Is(ObjectTypeId::kInvisiblePlane)) ||
               kind.In(TypeFamily::kCardBoardCity) || kind.In(TypeFamily::kGateBlocker)) {
        volume = 0.5f;
    }

    // A loose piece that has not been thrown plays about one hit in 40 when the multiplier is 1.
    if (QuietLoosePiece(40)) {
        return;
    }
    if (!Services().HasSoundPlayer(owner)) {
        return;
    }
    // Only a building that is not loose plays the punch sound when an arm hits it.
    PlayImpact(!m_loose && IsArm(kind) ? std::string(asset_path::kPunchImpactSound) : ImpactSound(),
               volume);
}

void BuildingComponent::OnTouch(const Collision& contact, const ObjectKind& kind) {
    const bool mesh =
        (contact.m_first != nullptr && contact.m_first->GetCollisionMesh() != "false") ||
        (contact.m_second != nullptr && contact.m_second->GetCollisionMesh() != "false");
    // Continuous contact wears health by 0.1 × ThrowFactor × multiplier per message, but only when
    // one side uses a collision mesh.
    if (mesh) {
        m_health -= ThrowFactor() * s_damage_multiplier * 0.1f;
    }
    if (!m_loose && IsMothership(kind)) {
        Damage(1.0f);
    }
}

void BuildingComponent::OnForce(float force) {
    // Example: with k = 1, maximum health 100, force 50000, no throw and multiplier 1, the force
    // removes 0.1 health. Loose pieces draw k between 0.65 and 0.7985.
    const float k = m_loose ? 0.65f + static_cast<float>(crt::Rand() % 100) * 0.0015f : 1.0f;
    // A building defined without health would take infinite damage; it collapses on its
    // first update anyway.
    if (m_max_health > 0.0f) {
        m_health -= k / m_max_health * force * 0.0001f * ThrowFactor() * s_damage_multiplier;
    }
    LightsOutWhenWeak();
    const float volume = m_kind.In(TypeFamily::kBuilding) ? 0.75f : 0.3f;
    // A loose piece that has not been thrown plays about one force sound in 60.
    if (QuietLoosePiece(60)) {
        return;
    }
    if (Services().HasSoundPlayer(owner)) {
        PlayImpact(ImpactSound(), volume);
    }
}

void BuildingComponent::LightsOutWhenWeak() {
    // Billboards keep their lights whatever their health.
    if (m_health < kLightsOutHealth && !m_kind.In(TypeFamily::kBillboard) && owner != nullptr) {
        Services().SwitchOffLights(owner);
    }
}

bool BuildingComponent::QuietLoosePiece(int oneIn) {
    // Example: with multiplier 2, only a roll of 0 plays out of 40; with 0.5, rolls of 0 and 1
    // play. A piece that is not loose, or has been thrown, is never kept quiet.
    return m_loose && !m_thrown &&
           !(static_cast<float>(crt::Rand() % oneIn) * s_damage_multiplier < 1.0f);
}

void BuildingComponent::PlayImpact(const std::string& path, float volume) {
    Services().PlaySound(owner, path, volume);
}
