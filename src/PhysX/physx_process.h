#pragma once
// The level's physics (handler 9): one scene stepped once a frame between a pre-step (the
// objects' changes into the bodies) and a post-step (the bodies' poses into the objects),
// radial-force explosions, and contact and trigger reports as messages. It makes the
// "Physics" components and gives them ids from 4 on.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "PhysX/physx_reports.h"
#include "PhysX/user_allocator.h"
#include "core/component_list_process.h"
#include "core/handler_ids.h"
#include "core/vector.h"

namespace physics {
class Scene;
}
class GameObject;
class PhysXComponent;
class PhysXExplosion;

class PhysXProcess : public ComponentListProcess {
  public:
    static constexpr u32 kHandlerId = HANDLER_PHYSX_PROCESS;
    static constexpr u32 kFirstComponentId = 4;
    static constexpr float kFirstStep = 0.01f;
    static constexpr const char* kSoftwareText = "Using PhysX software simulation";
    static constexpr const char* kNoSceneText = "physics_scene NOT created";

    PhysXProcess();
    ~PhysXProcess() override;
    PhysXProcess(const PhysXProcess&) = delete;
    PhysXProcess& operator=(const PhysXProcess&) = delete;

    void Update(float dt) override;
    Component* CreateComponent(StreamMap* parameters) override;
    void RemoveComponent(Component* component) override;
    void UpdateComponent(StreamMap* parameters) override;
    void HandleMessage(BaseMessage* msg, u32 fromId) override;

    // Applies every live explosion, then ages them and drops those whose time ran out.
    void UpdateExplosions(float dt);
    // Pushes every body in reach away from the centre and tells its object how hard: with p
    // the push (away from the centre, length 1 - distance / radius), an impulse of p x force
    // x kImpulseScale, a force of p x force x kForceScale over the frame's steps, or an
    // impulse of p x force x the body's mass. A push that leaves out a body leaves out the
    // parts hung under its object too.
    void ApplyExplosion(const PhysXExplosion& explosion, float dt);
    static constexpr float kImpulseScale = 50000.0f;
    static constexpr float kForceScale = 5000000.0f;

    // Null when no scene could be made.
    physics::Scene* GetScene() const { return m_scene.get(); }
    // What the level is made from (its script), for the lines about a full scene.
    void SetSourceName(std::string name) { m_source_name = std::move(name); }
    // A body of this type did not fit the scene. The first is written to the log once, with
    // the level's name, at the end of the frame; those after it only counted.
    void NoteRefusedBody(const std::string& type);
    u64 RefusedBodies() const { return m_refused_bodies; }
    const UserAllocator& GetAllocator() const { return *m_allocator; }
    // Whether the component is one of this process's (a receiver may have released it).
    bool Holds(const Component* component) const;
    std::size_t ExplosionCount() const { return m_explosions.size(); }

  private:
    // Stands in for the character-controller manager the process keeps for the level; no
    // controller is ever made.
    struct ControllerManager {
        void PurgeControllers() {}
    };

    void SetCollidable(GameObject* a, GameObject* b, bool collidable);
    // Where each robot's body starts the step, for HoldRobotsAtFence.
    void NoteRobotStarts();
    // A robot a step carried over or through a section of the level's fence stands beside it
    // again, on its own side, no longer moving towards it; each such hold is one log line.
    void HoldRobotsAtFence();
    // The one line each of a full scene: bodies left out, and pairs left out in a step.
    void ReportFullScene();
    // The object of the component with this id, or null.
    const GameObject* OwnerOfId(u32 id) const;

    std::unique_ptr<UserAllocator> m_allocator;
    std::unique_ptr<physics::Scene> m_scene;
    std::list<PhysXExplosion*> m_explosions;
    ControllerManager m_controller_manager;
    bool m_first_frame = true;
    PhysXContactReport m_contact_report;
    PhysXTriggerCallback m_trigger_report;
    u32 m_last_id = kFirstComponentId - 1;
    std::list<GameObject*> m_listeners;
    // The level's fence sections and the robots' bodies it holds (with where each started the
    // step), kept as their components are made and removed.
    std::vector<const PhysXComponent*> m_fence;
    std::vector<PhysXComponent*> m_robots;
    std::vector<Vector> m_robot_starts;
    std::string m_source_name = "the level";
    std::string m_first_refused_type;
    u64 m_refused_bodies = 0;
    bool m_refused_bodies_reported = false;
    bool m_refused_pairs_reported = false;
};
