/*
 * Holds free helpers for the robot's sound. Preloading and the looping hum go through a
 * RobotAudio, and run only when both it and the robot's sound player are present. One-off sounds
 * play only when the player is a SoundCue. PunchImpact decides whether an arm striking a building
 * sounds.
 */
#include "player/robot_sounds.h"

#include "content/object_types.h"
#include "core/component.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "game/sound_cue.h"
#include "player/robot_audio.h"
#include "player/robot_punches.h"
#include "player/struck_building.h"

namespace robot_sounds {

void Preload(RobotAudio* audio, GameObject& robot, Component* soundPlayer) {
    if (audio == nullptr || soundPlayer == nullptr) {
        return;
    }
    for (const char* path : {kPunch, kWalk, kHum, kLaser}) {
        audio->Preload(robot, path);
    }
}

void StartHum(RobotAudio* audio, GameObject& robot, Component* soundPlayer) {
    if (audio != nullptr && soundPlayer != nullptr) {
        audio->PlayLooping(robot, kHum, kHumVolume, kEffectsGroup);
    }
}

void PlayOnce(Component* soundPlayer, const std::string& path, f32 volume) {
    if (auto* cue = dynamic_cast<SoundCue*>(soundPlayer)) {
        cue->PlayOnce(path, volume);
    }
}

Component* SoundPlayerOf(GameObject* robot) {
    return robot != nullptr ? robot->GetComponent(ComponentType::SoundPlayer) : nullptr;
}

bool PunchImpact(const GameObject& other, const ObjectKind& part, i32 rightPhase, i32 leftPhase) {
    const bool right = part.In(TypeFamily::kRobotRightArm);
    const bool left = part.In(TypeFamily::kRobotLeftArm);
    const auto* building =
        dynamic_cast<const StruckBuilding*>(other.GetComponent(ComponentType::Building));
    // A part that is not an arm, an object with no StruckBuilding component, and a loose piece
    // each give no impact sound.
    if (building == nullptr || building->Loose() || (!right && !left)) {
        return false;
    }
    // Each arm is judged by its own phase, and only release and rest count, so an arm still
    // charging or flying as a rocket makes no sound.
    const auto striking = [](i32 phase) {
        return phase == PunchState::kRelease || phase == PunchState::kRest;
    };
    return (right && striking(rightPhase)) || (left && striking(leftPhase));
}

} // namespace robot_sounds
