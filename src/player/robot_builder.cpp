/*
 * Builds the player robot from object types and wires it into the animation system. Without a base
 * object nothing is returned. When the body has no joint component or no animation process is
 * given, the bare base is returned. Otherwise a new skeleton is shared by the base's animation
 * controller and the animated parts.
 */
#include "player/robot_builder.h"

#include "animation/animation_controller.h"
#include "animation/animation_process.h"
#include "animation/composite_part.h"
#include "animation/skeleton.h"
#include "content/object_types.h"
#include "core/game_object.h"
#include "game/game_state.h"

GameObject* CreateRobot(GameState& state, AnimationProcess* animation) {
    GameObject* const base = state.CreateObject(object_type::kRobotBase);
    if (base == nullptr) {
        return nullptr;
    }
    // No joint on the body, no rig: the robot is the base alone.
    GameObject* const body = state.CreateObject(object_type::kRobotBody);
    if (body == nullptr || body->GetComponent(ComponentType::Joint) == nullptr ||
        animation == nullptr) {
        return base;
    }
    Skeleton* const skeleton = animation->AddSkeleton();
    if (auto* controller = dynamic_cast<AnimationController*>(
            base->GetComponent(ComponentType::AnimationController))) {
        controller->m_skeleton = skeleton;
    }
    AttachPart(base, body, animation, skeleton);
    // The leg type is listed twice: one object per leg.
    for (const char* part :
         {object_type::kRobotHead, object_type::kRobotRightArm, object_type::kRobotLeftArm,
          object_type::kRobotLeg, object_type::kRobotLeg}) {
        AttachPart(base, state.CreateObject(part), animation, skeleton);
    }
    // Health parts are attached without the animation process or skeleton.
    for (u32 i = 0; i < kRobotHealthParts; ++i) {
        AttachPart(base, state.CreateObject(object_type::kRobotHealth));
    }
    return base;
}
