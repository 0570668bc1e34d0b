/*
 * Makes the robot's joint and animation controller components and ticks the controllers. A new
 * joint waits in the free list until DetachJoint hands it out. Skeletons made by AddSkeleton hold
 * their joints through shared pointers, and the component list also lists them. Removal and
 * destruction therefore release joints from the list before the skeleton lets them go, so each
 * joint is destroyed once. A reinitialize message re-initializes every controller.
 */
#include "animation/animation_process.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "animation/animation_controller.h"
#include "animation/joint.h"
#include "content/object_types.h"
#include "core/message.h"

namespace {

// Takes the item out of the list; false when it is not there.
template <class T> bool Erase(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    return true;
}

} // namespace

AnimationProcess::~AnimationProcess() {
    // The skeletons own their joints; the component list must not delete them again.
    for (const std::unique_ptr<Skeleton>& skeleton : m_skeletons) {
        // Each held joint is released from the component list before Clear drops the skeleton's
        // references.
        for (const boost::shared_ptr<Joint>& joint : skeleton->m_joints) {
            m_components.Release(dynamic_cast<JointComponent*>(joint.get()));
        }
        skeleton->Clear();
    }
}

void AnimationProcess::Update(float dt) {
    // Controllers tick in the order they were created.
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
        m_controllers[i]->Update(dt);
    }
}

Component* AnimationProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    // A missing parameter map or an unreadable header makes no component.
    if (parameters == nullptr || !header.Read(parameters)) {
        return nullptr;
    }
    // Only the robot's parts are rigged: the same kinds under other object types make nothing.
    static const char* const kParts[] = {object_type::kRobotBody, object_type::kRobotHead,
                                         object_type::kRobotRightArm, object_type::kRobotLeftArm,
                                         object_type::kRobotLeg};
    const std::string& part = header.m_object_type;
    const ComponentType type = header.Type();
    if (type == ComponentType::Joint &&
        std::find(std::begin(kParts), std::end(kParts), part) != std::end(kParts)) {
        // The joint waits in the free list until DetachJoint takes it.
        auto* const joint = m_components.Create<JointComponent>(this, part);
        m_free_joints.push_back(joint);
        return joint;
    }
    // A controller is made only for the robot base.
    if (type == ComponentType::AnimationController && part == object_type::kRobotBase) {
        auto* const controller = m_components.Create<AnimationController>(this, part);
        m_controllers.push_back(controller);
        return controller;
    }
    return nullptr;
}

void AnimationProcess::HandleMessage(BaseMessage* message, u32 /*sender*/) {
    // Every other message type is ignored.
    if (message == nullptr || message->type != MSG_ANIMATION_REINITIALIZE) {
        return;
    }
    for (std::size_t i = 0; i < m_controllers.size(); ++i) {
        m_controllers[i]->Initialize();
    }
}

void AnimationProcess::RemoveComponent(Component* component) {
    if (auto* joint = dynamic_cast<JointComponent*>(component)) {
        for (const std::unique_ptr<Skeleton>& skeleton : m_skeletons) {
            auto& joints = skeleton->m_joints;
            const auto found = std::find_if(
                joints.begin(), joints.end(),
                [joint](const boost::shared_ptr<Joint>& held) { return held.get() == joint; });
            // A joint held by a skeleton returns before Remove below, since the skeleton's erase
            // destroys it.
            if (found != joints.end()) {
                m_components.Release(joint);
                // The last reference: the joint is destroyed here.
                joints.erase(found);
                return;
            }
        }
        // A joint found in no skeleton may still be free. Then it falls through to Remove like any
        // other component.
        Erase(m_free_joints, joint);
    } else if (auto* controller = dynamic_cast<AnimationController*>(component)) {
        Erase(m_controllers, controller);
    }
    m_components.Remove(component);
}

Skeleton* AnimationProcess::AddSkeleton() {
    // Each skeleton is owned by this process and lives until it is destroyed; the returned pointer
    // stays valid while the vector grows.
    m_skeletons.push_back(std::make_unique<Skeleton>(false));
    return m_skeletons.back().get();
}

JointComponent* AnimationProcess::DetachJoint(JointComponent* joint) {
    // A joint that is not free, already detached or never made here, gives null, so each joint is
    // detached at most once.
    return Erase(m_free_joints, joint) ? joint : nullptr;
}

u32 AnimationProcess::FindComponentIndex(const Component* component) const {
    const i32 index = m_components.IndexOf(component);
    // A component that is not listed maps to 0, the same as the first one.
    return index < 0 ? 0u : static_cast<u32>(index);
}
