#pragma once
// The "Player" component (the robot itself) and the "PlayerChild" component (one of its body
// parts). The robot's component reads the controls once a frame and runs its frame: death and
// respawn, the holds of the camera sequences, walking, jumps, punches, grabs, the laser, mouse
// look, the camera feed, health and the hit flash.
#include <memory>
#include <string>
#include <vector>

#include "content/object_types.h"
#include "core/definition_component.h"
#include "core/memory_allocator.h"
#include "core/quaternion.h"
#include "core/types.h"
#include "core/vector.h"
#include "player/robot_camera.h"
#include "player/robot_grab.h"
#include "player/robot_head.h"
#include "player/robot_jump.h"
#include "player/robot_laser.h"
#include "player/robot_link.h"
#include "player/robot_locomotion.h"
#include "player/robot_looks.h"
#include "player/robot_meter.h"
#include "player/robot_punches.h"
#include "player/robot_vitals.h"

class AnimationController;
class BeamMesh;
class ControlsSource;
class PlayerProcess;
struct Collision;

// The robot's frame runs its parts, each a class of its own that reaches the component only
// through the RobotLink: the camera and mouse look, health, walking, jumps, punches, the head,
// the health meter, the hand and the laser. How its body parts look is kept in one RobotLooks.
class PlayerComponent : public DefinitionComponent, public Allocator<PlayerComponent> {
  public:
    static constexpr u32 kPartCount = RobotLink::kPartCount;
    static constexpr u32 kBody = RobotLink::kBody;
    static constexpr u32 kRightArm = RobotLink::kRightArm;
    static constexpr u32 kLeftArm = RobotLink::kLeftArm;
    static constexpr i32 kMaxPowerLevel = RobotLink::kMaxPowerLevel;
    static constexpr i32 kArmPunching = RobotLink::kArmPunching;
    static constexpr i32 kArmFree = RobotLink::kArmFree;

    PlayerComponent(std::string objectType, ControlsSource* controls, bool editorTest);
    ~PlayerComponent() override;
    PlayerComponent(const PlayerComponent&) = delete;
    PlayerComponent& operator=(const PlayerComponent&) = delete;

    void Update(float dt) override;
    void Initialize() override;
    void HandleMessage(BaseMessage* msg, u32 fromId) override;

    // Health lost from a hit; nothing while damage is off, in a sequence or hold, or while
    // health refills after a respawn.
    void TakeDamage(float amount);

    // Frame steps; the movement and arm operations are filled by their own work.
    void UpdateLocomotion(Vector& move, float dt, const Quaternion& heading);
    void UpdateJump(float dt, const Quaternion& heading);
    // True once the punch is over and the arm is free again.
    bool Punch(float dt, const Quaternion& heading, PunchState& punch, const std::string& side,
               u32 track, u32 part);
    void UpdateGrab(float dt);
    void UpdateLaser(float dt);
    void UpdateHealthMeter();
    void UpdateHeadRegrowth(float dt);
    // Places the held object in the right hand.
    void AttachHeldObject();
    void IncreasePowerLevel();
    void UpdateLaserBeam(ActiveLaserBeam& beam);
    void UpdateMouseLook(Quaternion& heading);
    void UpdateCamera(float dt, const Quaternion& heading);

    // From the point the camera looks at to its eye, by the camera's yaw and pitch.
    Vector Orbit() const;
    // The owner's orientation without its base turn.
    Quaternion Heading() const;
    // The money text of an experience value: "$1,234,567.89".
    static std::string MoneyText(double value);

    // What the player process reads and sets of the robot for its camera sequences.
    const Vector& CameraOffset() const { return m_camera.Offset(); }
    void SetCameraPitch(f32 pitch) { m_camera.SetCameraPitch(pitch); }
    // Plays the clip on the whole body once the delay has run out.
    void PlayAfter(const std::string& clip, f32 delay);
    AnimationController* Animation() const { return m_link.Animation(); }

    // The process that made the component, or null.
    PlayerProcess* Process() const { return m_link.Process(); }
    // The body part k (a child of the owner), or null.
    GameObject* Part(u32 k) const { return m_link.Part(k); }

    // The robot's parts, to be read.
    const RobotLink& Link() const { return m_link; }
    const RobotLooks& Looks() const { return m_looks; }
    const RobotCamera& Camera() const { return m_camera; }
    const RobotVitals& Vitals() const { return m_vitals; }
    const RobotLocomotion& Locomotion() const { return m_locomotion; }
    const RobotJump& Jump() const { return m_jump; }
    const RobotPunches& Punches() const { return m_punches; }
    const RobotHead& Head() const { return m_head; }
    const RobotMeter& Meter() const { return m_meter; }
    const RobotGrab& Grab() const { return m_grab; }
    const RobotLaser& Laser() const { return m_laser; }
    f64 Experience() const { return m_experience; }
    // The level editor test-plays the level.
    bool EditorTest() const { return m_editor_test; }

  private:
    friend struct PlayerTestAccess;

    void DeathStep(float dt);
    void HoldStep(float dt, Quaternion& heading);
    // A hold begins (a camera sequence or a death): the robot stands idle, the hand lets go
    // and the laser stops.
    void EnterHold();
    void LeaveHold();
    void PlayerControlStep(float dt, Quaternion& heading);
    void StartPunches(float dt, Quaternion& heading);
    void Contact(const Collision& contact);
    void PlayPendingAnimation(float dt);

    const bool m_editor_test;
    // The parts, in the order they are built; later parts are handed earlier ones.
    RobotLink m_link;
    RobotLooks m_looks;
    RobotCamera m_camera;
    RobotVitals m_vitals;
    RobotLocomotion m_locomotion;
    RobotJump m_jump;
    RobotPunches m_punches;
    RobotHead m_head;
    RobotMeter m_meter;
    RobotGrab m_grab;
    RobotLaser m_laser;
    // The engine hum starts on the first update: Initialize may run on the level loader's
    // thread, and sounds are played on the main thread only.
    bool m_hum_pending = false;
    f64 m_experience = 0.0;
    f32 m_pending_animation_delay = 0.0f;
    std::string m_pending_animation;
};

class PlayerChildComponent : public DefinitionComponent, public Allocator<PlayerChildComponent> {
  public:
    // The body's cables run to the legs, the arms and the head, in that order.
    static constexpr u32 kCableCount = 5;
    static constexpr u32 kHeadCable = 4;
    // The tube graphics' boxes are widened this much: a bent cable leaves its straight box.
    static constexpr f32 kCableBoxScale = 10.0f;

    explicit PlayerChildComponent(std::string objectType);
    ~PlayerChildComponent() override;
    PlayerChildComponent(const PlayerChildComponent&) = delete;
    PlayerChildComponent& operator=(const PlayerChildComponent&) = delete;

    // On "RobotBody": a cable from each of its Graphic components after the first (at most
    // five, in order). Other parts have none.
    void Initialize() override;
    // On "RobotBody": bends each cable from the body to its joint, in the body's frame.
    void Update(float dt) override;
    // Hits on this part: damage to the robot, blur and the effects at the contact point.
    void HandleMessage(BaseMessage* msg, u32 fromId) override;
    // The head cable swells while the head grows back; all three 0 removes the bulge.
    void SetBulge(f32 amplitude, f32 centre, f32 spread);
    // Cable i, or null where there is none.
    BeamMesh* Cable(u32 index) const;

  private:
    // This part's type, worked out once.
    const ObjectKind m_kind;
    std::vector<std::unique_ptr<BeamMesh>> m_cables;
};
