/*
 * Builds the mothership boss: a base object with its BFG, BFG core, turrets and hatches attached
 * as parts. Each part's physics body takes the base's id through HangOn. Each turret also gets a
 * second Graphic component for its tube, built from a parameter stream whose mesh depends on the
 * turret's index. Nothing is built when the base cannot be created, and a turret that cannot be
 * created is skipped.
 */
#include "ai/mothership_builder.h"

#include <string>

#include "PhysX/physx_component.h"
#include "animation/composite_part.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/component.h"
#include "core/game_object.h"
#include "game/game_state.h"

namespace {

constexpr const char* kMothershipTube = object_type::kAIBossFlyMothershipTube;

PhysXComponent* BodyOf(GameObject* object) {
    return object != nullptr
               ? dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics))
               : nullptr;
}

// Every part answers to the base's physics id, so a blast that spares the base spares the
// whole boss.
void HangOn(GameObject* base, GameObject* part) {
    PhysXComponent* const baseBody = BodyOf(base);
    PhysXComponent* const partBody = BodyOf(part);
    if (baseBody != nullptr && partBody != nullptr) {
        // Parts without a physics body, or parts of a base without one, keep their own ids.
        partBody->SetId(baseBody->GetId());
    }
    AttachPart(base, part);
}

} // namespace

StreamMap MothershipTubeParameters(u32 index) {
    StreamMap stream(StreamMap::kDefaultCapacity);
    // The type name and then the component name come first, ahead of the keyed values.
    stream.WriteString(kMothershipTube);
    stream.WriteString("Graphic");
    // The index chooses the tube mesh, one per turret.
    stream.AddString("Mesh", asset_path::MothershipTubeMesh(index));
    stream.AddString("Bump Map", "");
    stream.AddString("Specular Map", "");
    stream.AddBool("Cast Shadow", false);
    stream.AddFloat("HDR Multiplier", 1.0f);
    stream.AddFloat("Specular Power", 0.0f);
    stream.AddBool("Render Red", false);
    stream.AddBool("Animated", false);
    stream.AddString("Breakable", "false");
    return stream;
}

GameObject* CreateMothership(GameState& state) {
    GameObject* const base = state.CreateObject(object_type::kAIBossFlyMothershipBase);
    if (base == nullptr) {
        return nullptr;
    }
    HangOn(base, state.CreateObject(object_type::kAIBossFlyMothershipBFG));
    HangOn(base, state.CreateObject(object_type::kAIBossFlyMothershipBFGCore));
    for (u32 i = 0; i < kMothershipTurrets; ++i) {
        GameObject* const turret = state.CreateObject(object_type::kAIBossFlyMothershipTurret);
        if (turret == nullptr) {
            continue;
        }
        StreamMap parameters = MothershipTubeParameters(i);
        // The tube is added only when the component could be made; otherwise the turret goes on
        // without it.
        if (Component* tube = state.CreateComponent(ComponentType::Graphic, &parameters)) {
            turret->AddComponent(ComponentType::Graphic, tube);
            // The turret's own components were initialised when it was made.
            tube->Initialize();
        }
        HangOn(base, turret);
    }
    for (u32 i = 0; i < kMothershipHatches; ++i) {
        HangOn(base, state.CreateObject(object_type::kAIBossFlyMothershipHatch));
    }
    return base;
}
