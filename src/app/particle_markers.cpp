/*
 * Attaches named particle systems to a game object, finds one by name among the object's
 * ParticleSystem components, and removes one, all through the particle system manager singleton.
 * Attach works in three passes: create every system, add each as a component, then keep only those
 * the object became owner of.
 */
#include "app/particle_markers.h"

#include "core/component_type.h"
#include "core/game_object.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"

namespace particle_markers {

ParticleSystemCPU* Find(GameObject& object, const std::string& name) {
    ParticleSystemManager* const manager = ParticleSystemManager::Instance();
    // The chain starts at the object's first ParticleSystem component and follows nextOfType; the
    // first system whose name matches wins.
    for (Component* c = object.GetComponent(ComponentType::ParticleSystem); c != nullptr;
         c = c->nextOfType) {
        ParticleSystemCPU* const system = manager->FindSystem(c);
        if (system != nullptr && system->m_settings.m_system_name == name) {
            return system;
        }
    }
    return nullptr;
}

std::vector<ParticleSystemCPU*> Attach(GameObject& object, const std::vector<std::string>& names) {
    ParticleSystemManager* const manager = ParticleSystemManager::Instance();
    std::vector<ParticleSystemCPU*> started;
    for (const std::string& name : names) {
        // Names the manager cannot create are skipped; each created system is given the address of
        // the object's position.
        if (ParticleSystemCPU* const system =
                manager->CreateParticleSystem(name, &object.position)) {
            started.push_back(system);
        }
    }
    for (ParticleSystemCPU* system : started) {
        object.AddComponent(ComponentType::ParticleSystem, system);
    }
    std::vector<ParticleSystemCPU*> taken;
    for (ParticleSystemCPU* system : started) {
        // A system the object did not take is removed from the manager rather than left running.
        // Example: three names, one fails to create and one is not taken, so one system is
        // returned.
        if (system->owner == &object) {
            taken.push_back(system);
        } else {
            manager->RemoveSystem(system);
        }
    }
    return taken;
}

void Remove(GameObject& object, ParticleSystemCPU* system) {
    if (system == nullptr) {
        return;
    }
    // The component is detached only when this object owns it; the manager drops the system either
    // way.
    if (system->owner == &object) {
        object.RemoveComponent(system, false);
        system->owner = nullptr;
    }
    ParticleSystemManager::Instance()->RemoveSystem(system);
}

} // namespace particle_markers
