/*
 * RobotMoves builds on player_level::Level. It replaces the robot's physics component with a
 * RecordingBody, installs still clips and foot jets, and points the player at a recording Sounds.
 * Components it creates are listed in the base level's bodies and ownComponents. Helpers turn the
 * messages the robot sent, as returned by Received, into typed lists. The control helpers only
 * write controls.bound, so their effect shows in the next frame that is run.
 */
#pragma once
// The headless robot of player_level with the clips it walks, jumps and punches with, a body
// that records the velocity changes it is given, foot jets on its legs, a sound player that
// records what it plays, and stand-ins for the level state and the projectile process that
// answer at once.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/particle_system_info.h"
#include "core/definition_component.h"
#include "game/input_state.h"
#include "game/radial_force.h"
#include "game/sound_cue.h"
#include "graphics/particle_system_cpu.h"
#include "player_level_fixture.h"
#include "player_test_access.h"

namespace robot_moves {

// Overrides Move so that each velocity change is stored instead of applied. Lifts reads these
// values.
class RecordingBody : public PhysXComponent {
  public:
    explicit RecordingBody(const std::string& type)
        : PhysXComponent(type, PhysicsParams{}, nullptr) {}
    void Move(const Vector& v) override { moves.push_back(v); }

    std::vector<Vector> moves;
};

// Stores each (path, volume) pair it is asked to play, in order.
class Sounds : public DefinitionComponent, public SoundCue {
  public:
    Sounds() : DefinitionComponent("RobotBase") {}
    void PlayOnce(const std::string& path, float volume) override {
        played.emplace_back(path, volume);
    }

    std::vector<std::pair<std::string, float>> played;
};

// Answers the messages sent to one handler id with a function of the test.
class Answering : public MessageHandler {
  public:
    // The type is recorded before any answer runs, so received lists every message, answered or
    // not. The answer is optional.
    void HandleMessage(BaseMessage* msg, u32 fromId) override {
        received.push_back(msg->type);
        if (answer) {
            answer(msg, fromId);
        }
    }

    std::function<void(BaseMessage*, u32)> answer;
    std::vector<u32> received;
};

class RobotMoves : public player_level::Level {
  protected:
    // Length in seconds of the Walk and WalkBackwards clips.
    static constexpr float kWalkCycle = 1.5667f;

    RobotMoves() {
        // No intro sequence: the player steers from the first frame.
        process->SkipFirstUpdate();
        // The default physics component is taken off the robot so the recording body can take its
        // place.
        robot->RemoveComponent(Body(robot), false);
        body = new RecordingBody("RobotBase");
        robot->AddComponent(ComponentType::Physics, body);
        bodies.push_back(body);
        ownComponents[robot].push_back(body);
        // Clip lengths in seconds. Every punch clip is 0.2 s long.
        const std::pair<const char*, float> clips[] = {{"Walk", kWalkCycle},
                                                       {"WalkBackwards", kWalkCycle},
                                                       {"Land", 1.0f},
                                                       {"Jump", 1.0f},
                                                       {"Fall", 1.0f},
                                                       {"Juggernaut", 0.7f},
                                                       {"Right Punch Charge", 0.2f},
                                                       {"Right Punch Release", 0.2f},
                                                       {"Right Punch Rest", 0.2f},
                                                       {"Left Punch Charge", 0.2f},
                                                       {"Left Punch Release", 0.2f},
                                                       {"Left Punch Rest", 0.2f}};
        for (const auto& [name, length] : clips) {
            animation->m_animations[name] = player_level::StillClip(name, length);
        }
        // Only these three clips loop.
        for (const char* name : {"Walk", "WalkBackwards", "Juggernaut"}) {
            animation->m_animations[name]->SetLooping(true);
        }
        // Three jets on each of the legs at parts 4 and 5, so jets holds six.
        for (const u32 leg : {4u, 5u}) {
            for (int i = 0; i < 3; ++i) {
                auto* jet = new ParticleSystemCPU();
                parts[leg]->AddComponent(ComponentType::ParticleSystem, jet);
                bodies.push_back(jet);
                ownComponents[parts[leg].get()].push_back(jet);
                jets.push_back(jet);
            }
        }
        PlayerTestAccess::SoundPlayer(*player) = &sounds;
    }

    // The radial forces the robot sent to the physics.
    std::vector<RadialForce> Forces() {
        std::vector<RadialForce> found;
        for (const BaseMessage* m : Received(HANDLER_PHYSX_PROCESS, MSG_PHYSICS_RADIAL_FORCE)) {
            found.push_back(*m->Payload<RadialForce>());
        }
        return found;
    }

    std::vector<float> Floats(u32 handler, u32 type) {
        std::vector<float> found;
        for (const BaseMessage* m : Received(handler, type)) {
            // A message without a float value counts as 0.
            found.push_back(m->ValueOr<float>(0.0f));
        }
        return found;
    }

    std::vector<std::string> Effects() {
        std::vector<std::string> found;
        for (const BaseMessage* m :
             Received(HANDLER_GRAPHICS_PROCESS, MSG_CREATE_PARTICLE_SYSTEM)) {
            found.push_back(m->Payload<ParticleSystemInfo>()->name);
        }
        return found;
    }

    // The vertical velocity changes, in order.
    std::vector<float> Lifts() const {
        std::vector<float> found;
        for (const Vector& v : body->moves) {
            // Moves with no vertical part are left out.
            if (v.y != 0.0f) {
                found.push_back(v.y);
            }
        }
        return found;
    }

    int Steps() const {
        int count = 0;
        for (const auto& [path, volume] : sounds.played) {
            // Counts only this exact path.
            count += path == "./assets/sound fx/walk.mp3" ? 1 : 0;
        }
        return count;
    }

    // Press, Hold and Release set INPUT_PRESSED, INPUT_HELD and INPUT_UP. None of them sets
    // INPUT_RELEASED.
    void Press(u32 control) { controls.bound.m_controls[control] = INPUT_PRESSED; }
    void Hold(u32 control) { controls.bound.m_controls[control] = INPUT_HELD; }
    void Release(u32 control) { controls.bound.m_controls[control] = INPUT_UP; }
    void Walk(const Vector& move) { controls.bound.m_movement = move; }

    RecordingBody* body = nullptr;
    Sounds sounds;
    std::vector<ParticleSystemCPU*> jets;
};

} // namespace robot_moves
