/*
 * Small helpers shared by the mothership states. They find the boss's shared family values through
 * the unit's AI process, look up an object's graphic, animation and light components, and send
 * empty, particle and radial force messages with an optional delay.
 */
#include "ai/mothership_kit.h"

#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/mothership_states.h"
#include "ai/state.h"
#include "content/particle_system_info.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "game/radial_force.h"
#include "graphics/graphic_component.h"
#include "graphics/light.h"

namespace mothership_kit {

// The boss's shared values, kept by the unit's AI process; null for a unit outside one.
MothershipFamily* FamilyOf(const State& state) {
    AIViewComponent* const unit = state.Unit();
    AIViewProcess* const ai = unit != nullptr ? unit->Process() : nullptr;
    // The family lives in the process, so every unit of that process shares one.
    return ai != nullptr ? &ai->Mothership() : nullptr;
}

GraphicComponent* GraphicOf(GameObject& object, u32 which) {
    const auto found = object.components.find(ComponentType::Graphic);
    // Null when the object has no Graphic components or which is past the last one.
    if (found == object.components.end() || which >= found->second.size()) {
        return nullptr;
    }
    return dynamic_cast<GraphicComponent*>(found->second[which]);
}

GraphicsAnimationMap* AnimationsOf(GameObject& object) {
    GraphicComponent* const graphic = GraphicOf(object);
    return graphic != nullptr ? graphic->GetAnimationMap() : nullptr;
}

std::vector<Light*> LightsOf(GameObject* object) {
    std::vector<Light*> lights;
    if (object == nullptr) {
        return lights;
    }
    const auto found = object->components.find(ComponentType::Light);
    if (found != object->components.end()) {
        for (Component* c : found->second) {
            // Components filed under Light that are not of type Light are left out.
            if (auto* light = dynamic_cast<Light*>(c)) {
                lights.push_back(light);
            }
        }
    }
    return lights;
}

void PostEmpty(MessageHandler& from, u32 type, u32 to) {
    // The message carries only its type.
    BaseMessage message(type);
    from.SendMessage(&message, to);
}

void CreateParticles(MessageHandler& from, const std::string& name, const Vector& at, f32 delay) {
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> message(ParticleSystemInfo{at, name});
    // Goes to the graphics process, with the delay passed on to SendMessage.
    from.SendMessage(&message, HANDLER_GRAPHICS_PROCESS, delay);
}

void PushRadial(MessageHandler& from, const RadialForce& force, f32 delay) {
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> message(force);
    from.SendMessage(&message, HANDLER_PHYSX_PROCESS, delay);
}

} // namespace mothership_kit
