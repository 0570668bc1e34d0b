/*
 * Keeps the particle templates read from a package and the live systems cloned from them, behind
 * one lazily made instance. Start clones a template found by system name or index, points it at
 * the shared camera and the HandBack process, and appends it to m_systems. Update first deletes
 * systems that are finished and have no live particles, then simulates the active ones in parallel
 * on a worker pool. Systems and templates are held as raw pointers and freed only through Destroy
 * and Clear. ManagerLink lets the script host create systems and ask whether a pointer is still
 * live.
 */
#include "graphics/particle_system_manager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "content/file_package.h"
#include "content/object_types.h"
#include "content/particle_system_link.h"
#include "core/game_object.h"
#include "core/process.h"
#include "core/worker_pool.h"
#include "graphics/particle_system_cpu.h"
#include "platform/system/file_report.h"

namespace {

// Created on first use by Instance and reset to null by DestroyInstance.
ParticleSystemManager* g_particle_manager = nullptr;

// How the script host, which sits below the renderer, reaches the particle systems.
class ManagerLink : public ParticleSystemLink {
  public:
    explicit ManagerLink(ParticleSystemManager& manager) : m_manager(manager) {}

    // With no position, the system starts at the template's initial position.
    ParticleSystemCPU* Create(const std::string& name) override {
        return m_manager.CreateParticleSystem(name, nullptr);
    }
    // Changes only this system; settings were copied from the template when it was cloned.
    void SetBornDelayHigh(ParticleSystemCPU* system, float seconds) override {
        system->m_settings.m_born_delay_high = seconds;
    }
    void SetBornDelayLow(ParticleSystemCPU* system, float seconds) override {
        system->m_settings.m_born_delay_low = seconds;
    }
    // Compares addresses in m_systems without dereferencing, so a pointer to an already destroyed
    // system just gives false.
    bool IsLive(const ParticleSystemCPU* system) override {
        return m_manager.ContainsSystem(system);
    }
    Component* AsComponent(ParticleSystemCPU* system) override { return system; }

  private:
    ParticleSystemManager& m_manager;
};

// Takes back the systems that objects let go of when no process of their own made them.
class HandBack : public ComponentProcess {
  public:
    explicit HandBack(ParticleSystemManager& manager) : m_manager(manager) {}
    void Update(float) override {}
    Component* CreateComponent(StreamMap*) override { return nullptr; }
    void RemoveComponent(Component* component) override {
        if (ParticleSystemCPU* system = m_manager.FindSystem(component)) {
            // Owner is cleared first, so the Detach inside DeactivateSystem does not call back
            // into the owner's RemoveComponent.
            system->owner = nullptr;
            // The system is not deleted: it stays listed with a life of 0 until Update removes it
            // once finished with no live particles.
            m_manager.DeactivateSystem(system);
        }
    }

  private:
    ParticleSystemManager& m_manager;
};

} // namespace

ParticleSystemManager* ParticleSystemManager::Instance() {
    if (g_particle_manager == nullptr) {
        g_particle_manager = new ParticleSystemManager;
    }
    return g_particle_manager;
}

// Deleting runs the destructor, which clears every system and template; the next Instance call
// makes a fresh manager.
void ParticleSystemManager::DestroyInstance() {
    delete g_particle_manager;
    g_particle_manager = nullptr;
}

ParticleSystemManager::~ParticleSystemManager() {
    Clear();
}

void ParticleSystemManager::LoadTemplates(const std::string& packagePath) {
    // Stored even when the package is missing, because reloads read from this path.
    m_package = packagePath;
    const FilePackage* package = FilePackage::Get(packagePath);
    if (package == nullptr) {
        return;
    }
    for (const FilePackage::Entry& entry : package->Entries()) {
        // strnlen bounds the read, since a name filling the whole field has no terminator.
        const std::string name(entry.m_name, strnlen(entry.m_name, sizeof(entry.m_name)));
        // Contains matches anywhere in the name, not only a suffix.
        if (!Contains(name, ".txt")) {
            continue;
        }
        // Held in a unique_ptr, so a template that fails to load is freed at the continue.
        auto templ = std::make_unique<ParticleSystemCPU>();
        std::string problem;
        if (!templ->LoadDefinition(name.c_str(), packagePath, &problem)) {
            // The effect is left out: creating it by name gives nothing.
            sys::ReportBrokenFile(name, problem);
            continue;
        }
        templ->Initialize();
        // Ownership passes to m_templates; Clear deletes it.
        m_templates.push_back(templ.release());
    }
}

ParticleSystemManager::ParticleSystemManager()
    : m_camera(std::make_unique<ParticleCamera>()), m_hand_back(std::make_unique<HandBack>(*this)),
      m_script_link(std::make_unique<ManagerLink>(*this)) {}

bool ParticleSystemManager::ReloadSystem(ParticleSystemCPU* system) {
    const std::string name = system->m_settings.m_definition_name;
    // The result is returned, but Initialize runs either way: a failed load keeps the old settings
    // and the pool is rebuilt from them.
    const bool parsed = system->LoadDefinition(name.c_str(), m_package);
    system->Initialize();
    return parsed;
}

void ParticleSystemManager::ReloadTemplates() {
    for (ParticleSystemCPU* system : m_systems) {
        ReloadSystem(system);
    }
    for (ParticleSystemCPU* templ : m_templates) {
        ReloadSystem(templ);
    }
}

void ParticleSystemManager::UseWorkers(u32 count) {
    // Any previous pool is destroyed when replaced.
    m_workers = std::make_unique<WorkerPool>(count);
}

u32 ParticleSystemManager::WorkerCount() const {
    return m_workers != nullptr ? m_workers->WorkerCount() : 0;
}

void ParticleSystemManager::SetCamera(const ParticleCamera& camera) {
    *m_camera = camera;
}

void ParticleSystemManager::ApplyEmissionToggle(u8 stopped) {
    for (ParticleSystemCPU* system : m_systems) {
        // Any nonzero value stops emission on every live system.
        system->m_emission_stopped = stopped;
    }
}

void ParticleSystemManager::Update(float dt) {
    for (auto it = m_systems.begin(); it != m_systems.end();) {
        ParticleSystemCPU* system = *it;
        // Removal runs before the batch is built, so no deleted system reaches a worker.
        if (system->m_finished && system->m_live_count == 0) {
            it = m_systems.erase(it);
            Destroy(system);
        } else {
            ++it;
        }
    }
    if (m_workers == nullptr) {
        // Without an earlier UseWorkers call, a default-sized pool is made on the first update.
        m_workers = std::make_unique<WorkerPool>();
    }
    // The list is copied into a vector for the workers; inactive systems are skipped inside the
    // task but still removed once finished.
    m_batch.assign(m_systems.begin(), m_systems.end());
    m_workers->ForEach(m_batch, [dt](ParticleSystemCPU* system) {
        if (system->m_active) {
            system->Simulate(dt);
        }
    });
}

ParticleSystemCPU* ParticleSystemManager::Start(const ParticleSystemCPU& templ,
                                                const Vector* position) {
    ParticleSystemCPU* system = templ.Clone();
    // Systems get the manager's HandBack as their process and share one camera, which SetCamera
    // changes in place.
    system->process = m_hand_back.get();
    system->m_camera = m_camera.get();
    // Allocates the clone's pools, since Clone copies only settings.
    system->Initialize();
    if (position != nullptr) {
        // Overrides the start position Clone took from the settings.
        system->m_position = *position;
    }
    m_systems.push_back(system);
    return system;
}

ParticleSystemCPU* ParticleSystemManager::CreateParticleSystem(const std::string& name,
                                                               const Vector* position) {
    // Linear search; with duplicate system names the first template loaded wins.
    for (const ParticleSystemCPU* templ : m_templates) {
        if (templ->m_settings.m_system_name == name) {
            ParticleSystemCPU* system = Start(*templ, position);
            // The light callback fires only for a placed flash effect and only when one is set.
            if (position != nullptr && m_nuke_light && name == kNukeFlashSystem) {
                m_nuke_light(*position);
            }
            return system;
        }
    }
    return nullptr;
}

ParticleSystemCPU* ParticleSystemManager::CreateParticleSystemByIndex(u32 index,
                                                                      const Vector* position) {
    if (index >= m_templates.size()) {
        return nullptr;
    }
    // std::next walks the list, so the lookup is linear in index.
    return Start(**std::next(m_templates.begin(), index), position);
}

void ParticleSystemManager::Detach(ParticleSystemCPU* system) {
    if (system->owner != nullptr) {
        system->owner->RemoveComponent(system, false);
        system->owner = nullptr;
    }
}

// Does not unlink from m_systems; callers erase the pointer first.
void ParticleSystemManager::Destroy(ParticleSystemCPU* system) {
    Detach(system);
    delete system;
}

bool ParticleSystemManager::RemoveSystem(ParticleSystemCPU* system) {
    const auto found = std::find(m_systems.begin(), m_systems.end(), system);
    // A pointer not in the list is neither erased nor deleted.
    if (found == m_systems.end()) {
        return false;
    }
    m_systems.erase(found);
    Destroy(system);
    return true;
}

bool ParticleSystemManager::DeactivateSystem(ParticleSystemCPU* system) {
    if (!ContainsSystem(system)) {
        return false;
    }
    Detach(system);
    // Life 0 lets the system run down instead of deleting it at once.
    system->m_settings.m_system_life = 0.0f;
    return true;
}

bool ParticleSystemManager::ContainsSystem(const ParticleSystemCPU* system) const {
    return std::find(m_systems.begin(), m_systems.end(), system) != m_systems.end();
}

ParticleSystemCPU* ParticleSystemManager::FindSystem(const Component* component) const {
    for (ParticleSystemCPU* system : m_systems) {
        if (static_cast<const Component*>(system) == component) {
            return system;
        }
    }
    return nullptr;
}

void ParticleSystemManager::DetachAll() {
    std::list<ParticleSystemCPU*> systems;
    // m_systems is emptied before any Destroy, so if an owner's removal reaches HandBack,
    // FindSystem finds nothing to deactivate again.
    systems.swap(m_systems);
    for (ParticleSystemCPU* system : systems) {
        Destroy(system);
    }
}

void ParticleSystemManager::Clear() {
    DetachAll();
    // Live systems are cleared first; they hold copies of settings, not template pointers.
    for (ParticleSystemCPU* templ : m_templates) {
        delete templ;
    }
    m_templates.clear();
}
