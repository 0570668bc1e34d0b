#pragma once
// What the robot's parts reach of the "Player" component they belong to: its object and body
// parts, the animation controller and sound player, the level's services by message, the
// answers to the robot's own queries, this frame's controls, and the few flags that more than
// one part reads: what the right arm does, whether a charged laser runs, the power level.
#include <string>

#include "core/types.h"
#include "core/vector.h"
#include "game/bound_controls.h"

class AnimationController;
class BaseMessage;
class Component;
class ControlsSource;
class GameObject;
class ParticleSystemCPU;
class PhysXComponent;
class PlayerProcess;
class RobotAudio;

class RobotLink {
  public:
    // The robot's body parts among its object's children.
    static constexpr u32 kPartCount = 6;
    static constexpr u32 kBody = 0;
    static constexpr u32 kHead = 1;
    static constexpr u32 kRightArm = 2;
    static constexpr u32 kLeftArm = 3;
    static constexpr i32 kMaxPowerLevel = 7;
    // Right-arm actions.
    static constexpr i32 kArmPunching = 0;
    static constexpr i32 kArmGrabbing = 1;
    static constexpr i32 kArmHolding = 2;
    static constexpr i32 kArmThrowing = 3;
    static constexpr i32 kArmFree = 4;

    RobotLink(Component& component, ControlsSource* controls);
    RobotLink(const RobotLink&) = delete;
    RobotLink& operator=(const RobotLink&) = delete;

    // The robot's object, or null before the component is on one.
    GameObject* Object() const;
    // The body part k (a child of the robot's object), or null.
    GameObject* Part(u32 k) const;
    // The robot's own body, or null for a robot defined without one.
    PhysXComponent* Body() const;
    PhysXComponent* PartBody(u32 k) const;
    // The physics body of an object, or null.
    static PhysXComponent* BodyOf(const GameObject* object);

    // The process that made the component, or null; and what the robot reads of it.
    PlayerProcess* Process() const;
    bool Endless() const;
    bool Tutorial() const;
    // The health at or below which the robot dies.
    f32 DeathThreshold() const;
    // The audio service of the owning process, or null.
    RobotAudio* Audio() const;

    AnimationController* Animation() const { return m_animation_controller; }
    void SetAnimation(AnimationController* controller) { m_animation_controller = controller; }
    Component* SoundPlayer() const { return m_sound_player; }
    void SetSoundPlayer(Component* player) { m_sound_player = player; }
    // One sound on the robot's sound player, when it has one.
    void PlayOnce(const char* path, f32 volume) const;

    // The controls: the source, and this frame's copy of its record.
    ControlsSource* Controls() const { return m_input_controls; }
    const BoundControls& Input() const { return m_input; }
    // Copies the source's record; false when the game is not played (the record's play flag).
    bool ReadInput();
    void SetInput(const BoundControls& input) { m_input = input; }
    void SetControl(u32 control, u8 action);

    // Messages to the level, from the component.
    void Send(BaseMessage& msg, u32 to, f32 delay = 0.0f) const;
    void SendBare(u32 type, u32 to) const;
    // A push on what lies around the robot, the robot itself too.
    void Push(const Vector& centre, f32 radius, f32 force, f32 duration) const;
    void Blur(f32 amount) const;
    // A particle system at the point, not waited for.
    void Effect(const char* name, const Vector& at) const;

    // Queries answered inside the send: the answer comes back through Answer*. Id is one of
    // the validity questions (MSG_AI_OBJECT_VALID, MSG_BUILDING_VALID, MSG_BULLET_VALID).
    template <u32 Id> bool AskValid(GameObject* object, u32 handler);
    // The object a process finds for a search from the object along the aim; Id is one of
    // the searches (MSG_AI_OBJECT_TO_GRAB, _TO_LASER, _TO_THROW_TO, MSG_BUILDING_TO_GRAB).
    template <u32 Id> GameObject* AskObject(u32 handler, GameObject* from, const Vector& aim);
    // A new level object of the type, or null.
    GameObject* CreateObject(const std::string& type);
    void DeleteObject(GameObject* object) const;
    // A particle system of the renderer's, started at the point; null when there is none.
    ParticleSystemCPU* CreateEffect(const char* name, const Vector& at);
    void AnswerObject(GameObject* object) { m_reply_object = object; }
    void AnswerValid(bool valid) { m_reply_valid = valid; }
    void AnswerParticleSystem(ParticleSystemCPU* system) { m_reply_particle_system = system; }

    i32 ArmState() const { return m_arm_state; }
    void SetArmState(i32 state) { m_arm_state = state; }
    bool LaserFiring() const { return m_laser_firing; }
    void SetLaserFiring(bool firing) { m_laser_firing = firing; }
    i32 PowerLevel() const { return m_power_level; }
    void SetPowerLevel(i32 level) { m_power_level = level; }

  private:
    friend struct PlayerTestAccess;

    Component& m_component;
    ControlsSource* const m_input_controls;
    BoundControls m_input;
    AnimationController* m_animation_controller = nullptr;
    Component* m_sound_player = nullptr;
    GameObject* m_reply_object = nullptr;
    bool m_reply_valid = false;
    ParticleSystemCPU* m_reply_particle_system = nullptr;
    i32 m_arm_state = kArmFree;
    bool m_laser_firing = false;
    i32 m_power_level = kMaxPowerLevel;
};
