/*
 * Owns the trigger components it creates. CreateComponent accepts only Trigger headers and keeps
 * each component until RemoveComponent or the destructor deletes it. Update runs every trigger and
 * then asks the level to delete the objects of those that fired. HandleMessage passes the activate
 * message to each trigger.
 */
#include "city/trigger_process.h"

#include <algorithm>

#include "city/trigger_component.h"
#include "core/component_header.h"
#include "core/component_type.h"
#include "core/message.h"
#include "core/message_payloads.h"

TriggerProcess::~TriggerProcess() {
    for (TriggerComponent* trigger : m_triggers) {
        delete trigger;
    }
}

Component* TriggerProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    if (!header.Read(parameters) || header.Type() != ComponentType(ComponentType::Trigger)) {
        return nullptr;
    }
    auto* trigger = new TriggerComponent(header.m_object_type);
    trigger->process = this;
    m_triggers.push_back(trigger);
    return trigger;
}

void TriggerProcess::RemoveComponent(Component* component) {
    const auto found = std::find(m_triggers.begin(), m_triggers.end(), component);
    // A component this process did not create is left untouched.
    if (found == m_triggers.end()) {
        return;
    }
    TriggerComponent* const trigger = *found;
    m_triggers.erase(found);
    delete trigger;
}

void TriggerProcess::Update(float dt) {
    // Owners are gathered first and deleted only after the loop, since each deletion removes an
    // entry from m_triggers.
    std::vector<GameObject*> fired;
    for (TriggerComponent* trigger : m_triggers) {
        trigger->Update(dt);
        // A fired trigger without an owner is never sent for deletion, so it stays in the list.
        if (trigger->m_triggered && trigger->owner != nullptr) {
            fired.push_back(trigger->owner);
        }
    }
    // The level deletes at once, which hands the component back and changes the list.
    for (auto it = fired.rbegin(); it != fired.rend(); ++it) {
        MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(*it);
        SendMessage(&remove, HANDLER_LEVEL_STATE);
    }
}

void TriggerProcess::HandleMessage(BaseMessage* msg, u32) {
    if (msg->type != MSG_TRIGGERS_ACTIVATE) {
        return;
    }
    // Copied: a fired trigger's handler may delete objects.
    const std::vector<TriggerComponent*> triggers = m_triggers;
    for (TriggerComponent* trigger : triggers) {
        trigger->Activate();
    }
}
