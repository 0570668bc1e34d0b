// Hits on the robot's body parts: damage to the robot, blur and the effects at the contact
// point, and the sound of a punch landing on a building.
#include <string>

#include "PhysX/physx_component.h"
#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/collision.h"
#include "platform/system/log.h"
#include "player/player_component.h"
#include "player/player_effects.h"
#include "player/player_process.h"
#include "player/robot_contact.h"
#include "player/robot_sounds.h"

namespace robot_contact {

// The body in a contact that is not this object's own physics body.
const PhysXComponent* OtherBody(const Collision& contact, const GameObject* self) {
    const PhysXComponent* own =
        self != nullptr
            ? dynamic_cast<const PhysXComponent*>(self->GetComponent(ComponentType::Physics))
            : nullptr;
    // The second body is returned only when the first is this object's own. In every other case
    // the first is returned, including when the object has no physics body at all.
    return contact.m_first == own && own != nullptr ? contact.m_second : contact.m_first;
}

ObjectKind KindOf(const GameObject& object) {
    const auto* body =
        dynamic_cast<const PhysXComponent*>(object.GetComponent(ComponentType::Physics));
    // The kind comes from the physics body when there is one; otherwise it is built from the
    // object's name.
    return body != nullptr ? body->Kind() : ObjectKind(object.name);
}

} // namespace robot_contact

void PlayerChildComponent::HandleMessage(BaseMessage* msg, u32 /*fromId*/) {
    // Only collision messages are handled, and none at all while a cutscene runs.
    if (msg == nullptr || msg->type != MSG_PHYSICS_COLLISION || g_player_cutscene) {
        return;
    }
    const Collision* contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
    // A contact of kind kNone causes no hit.
    if (contact == nullptr || contact->m_kind == Collision::kNone) {
        return;
    }
    const PhysXComponent* const otherBody = robot_contact::OtherBody(*contact, owner);
    GameObject* const other = otherBody != nullptr ? otherBody->owner : nullptr;
    if (other == nullptr) {
        return;
    }
    // This component sits on a body part, so the damage goes to the PlayerComponent of its parent,
    // the robot. Without one, hits still blur and spark but deal no damage.
    GameObject* const robot = owner != nullptr ? owner->parentObject : nullptr;
    auto* const player =
        robot != nullptr
            ? dynamic_cast<PlayerComponent*>(robot->GetComponent(ComponentType::Player))
            : nullptr;
    const auto damage = [&](f32 amount) {
        if (player != nullptr) {
            player->TakeDamage(amount);
        }
    };
    const ObjectKind& kind = otherBody->Kind();
    const bool building = other->GetComponent(ComponentType::Building) != nullptr;
    // A shot that hits: the damage, the blur of the hit and its sparks; the log names the shot
    // just before the renderer says its blur starts.
    const auto shot = [&](f32 amount, f32 blur) {
        // Damage is applied before the log line and the effects.
        damage(amount);
        sys::Log() << "PlayerComponent: a " << other->name << " hits the robot at "
                   << contact->m_point.x << ", " << contact->m_point.y << ", "
                   << contact->m_point.z;
        player_effects::Blur(*this, blur);
        player_effects::Request(*this, "Sparks", contact->m_point);
    };
    // The first matching case wins: rockets and missiles deal 3, laser pulses 1, small laser
    // pulses 0.5, and bullets 1 with a lighter blur of 0.25.
    if (kind.Is(ObjectTypeId::kRocket) || kind.Is(ObjectTypeId::kMissile)) {
        shot(3.0f, 0.5f);
    } else if (kind.Is(ObjectTypeId::kLaserPulse)) {
        shot(1.0f, 0.5f);
    } else if (kind.Is(ObjectTypeId::kLaserPulseSmall)) {
        shot(1.0f / 2.0f, 0.5f);
    } else if (kind.Is(ObjectTypeId::kBullet)) {
        shot(1.0f, 0.25f);
    } else if (building) {
        player_effects::Blur(*this, 0.25f);
        player_effects::Request(*this, "dust_small", contact->m_point);
    } else if (kind.Is(ObjectTypeId::kBuildingGasStation)) {
        player_effects::Blur(*this, 0.5f);
    } else if (kind.In(TypeFamily::kGateBlocker)) {
        damage(0.5f);
        player_effects::Blur(*this, 0.05f);
        player_effects::Request(*this, "ElectricSparks", contact->m_point);
        robot_sounds::PlayOnce(robot_sounds::SoundPlayerOf(robot),
                               robot_sounds::kElectricalExplosion,
                               robot_sounds::kElectricalExplosionVolume);
    }
    // This check runs apart from the cases above. The punch sound plays whenever
    // robot_sounds::PunchImpact accepts the other object, this part's kind and both arms' punch
    // phases.
    if (player != nullptr &&
        robot_sounds::PunchImpact(*other, m_kind, player->Punches().Right().phase,
                                  player->Punches().Left().phase)) {
        robot_sounds::PlayOnce(robot_sounds::SoundPlayerOf(robot), robot_sounds::kPunchImpact,
                               robot_sounds::kPunchImpactVolume);
    }
}
