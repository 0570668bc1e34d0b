#include "city/trigger_component.h"

#include "PhysX/physx_component.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/collision.h"
#include "platform/system/log.h"

void TriggerComponent::HandleMessage(BaseMessage* msg, u32) {
    if (msg->type != MSG_PHYSICS_COLLISION || m_triggered || m_object_type != kTankTrigger) {
        return;
    }
    const Collision* collision = PayloadFor<MSG_PHYSICS_COLLISION>(*msg);
    if (collision == nullptr || collision->m_second == nullptr) {
        return;
    }
    const GameObject* other = collision->m_second->owner;
    if (other == nullptr || other->name != kRobotBody) {
        return;
    }
    // Every report of the contact (enter, stay, leave, each touching part) comes here;
    // only the first may switch the AI, or a second would switch it back.
    m_triggered = true;
    DisableAI("as the robot walks in");
}

void TriggerComponent::Activate() {
    if (m_object_type == kTankTrigger) {
        DisableAI("as it wakes");
    }
}

void TriggerComponent::DisableAI(const char* when) {
    if (owner == nullptr) {
        return;
    }
    sys::Log() << "TriggerComponent: " << owner->name << " switches the AI " << when;
    MessageOf<MSG_DISABLE_AI> off;
    owner->router.SendMessage(&off, HANDLER_AI_VIEW_PROCESS, owner->id);
}
