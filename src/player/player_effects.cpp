/*
 * Hangs particle systems on game objects, takes them off again, and sends the graphics process
 * requests for new systems and for motion blur. Attach and Remove work on systems that already
 * exist, while Request and Blur only send messages.
 */
#include "player/player_effects.h"

#include <algorithm>

#include "content/particle_system_info.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_handler.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"

namespace player_effects {

void Attach(GameObject& object, ParticleSystemCPU* system) {
    if (system == nullptr) {
        return;
    }
    // The object may refuse the system, so the next lines look for it in the object's
    // ParticleSystem list; if it is not there, the manager removes it.
    object.AddComponent(ComponentType::ParticleSystem, system);
    const auto systems = object.components.find(ComponentType::ParticleSystem);
    const bool owned =
        systems != object.components.end() &&
        std::find(systems->second.begin(), systems->second.end(), system) != systems->second.end();
    if (!owned) {
        ParticleSystemManager::Instance()->RemoveSystem(system);
    }
}

void Remove(GameObject& object, ParticleSystemCPU* system) {
    if (system == nullptr) {
        return;
    }
    if (system->process != nullptr) {
        // The renderer lets it fade out.
        object.RemoveComponent(system, true);
        return;
    }
    // With no process behind it, the object drops the system at once and the manager removes it as
    // well.
    object.RemoveComponent(system, false);
    ParticleSystemManager::Instance()->RemoveSystem(system);
}

void Request(MessageHandler& sender, const char* name, const Vector& at) {
    ParticleSystemInfo info;
    info.position = at;
    info.name = name;
    MessageOf<MSG_CREATE_PARTICLE_SYSTEM> request(info);
    sender.SendMessage(&request, HANDLER_GRAPHICS_PROCESS);
}

void Blur(MessageHandler& sender, f32 amount) {
    MessageOf<MSG_GRAPHICS_MOTION_BLUR> blur(amount);
    sender.SendMessage(&blur, HANDLER_GRAPHICS_PROCESS);
}

} // namespace player_effects
