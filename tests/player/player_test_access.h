/*
 * Gives tests read-write references into a PlayerComponent's private state. Each static function
 * returns a reference to one field, mostly inside sub-objects such as m_jump, m_camera, m_vitals,
 * m_grab and m_looks, with a few on the component itself. Assigning through a reference writes the
 * field directly, skipping whatever the component does when that state changes, so a test must
 * keep related fields consistent itself. Array fields come back as references to arrays of
 * RobotLooks::kPartCount, keeping their length.
 */
#pragma once
// Reaches the robot's state behind its parts, for tests that set up a moment of play (a robot
// in mid-jump, an arm in mid-punch) or look at what a step left behind. One accessor a field.
#include <list>
#include <string>

#include "game/bound_controls.h"
#include "player/player_component.h"

struct PlayerTestAccess {
    static f32& AirTime(PlayerComponent& p) { return p.m_jump.m_air_time; }
    static bool& Airborne(PlayerComponent& p) { return p.m_jump.m_airborne; }
    // Returns the pointer by reference so a test can null it and run a frame with no controller.
    static AnimationController*& AnimationControllerOf(PlayerComponent& p) {
        return p.m_link.m_animation_controller;
    }
    // Arm state as a raw i32; tests write PlayerComponent::kArm constants or plain numbers.
    static i32& ArmState(PlayerComponent& p) { return p.m_link.m_arm_state; }
    static f32& ArmTimer(PlayerComponent& p) { return p.m_grab.m_arm_timer; }
    static Vector& CameraEye(PlayerComponent& p) { return p.m_camera.m_camera_eye; }
    static Vector& CameraOffset(PlayerComponent& p) { return p.m_camera.m_camera_offset; }
    // m_camera_pitch is the pitch the camera shows. Pitch below is the separate m_pitch it steps
    // toward; a large step lands CameraPitch on Pitch.
    static f32& CameraPitch(PlayerComponent& p) { return p.m_camera.m_camera_pitch; }
    static Vector& CameraTarget(PlayerComponent& p) { return p.m_camera.m_camera_target; }
    static f32& DamageRate(PlayerComponent& p) { return p.m_vitals.m_damage_rate; }
    // Starts at 0 on death; tests wait for it to turn negative to end the hold.
    static f32& DeathTime(PlayerComponent& p) { return p.m_vitals.m_death_time; }
    static bool& Dying(PlayerComponent& p) { return p.m_vitals.m_dying; }
    static f64& Experience(PlayerComponent& p) { return p.m_experience; }
    static GameObject*& FakeHead(PlayerComponent& p) { return p.m_head.m_fake_head; }
    static bool& Falling(PlayerComponent& p) { return p.m_jump.m_falling; }
    static f32& ForwardTapTime(PlayerComponent& p) { return p.m_locomotion.m_forward_tap_time; }
    static f32& GrabHoldTime(PlayerComponent& p) { return p.m_grab.m_grab_hold_time; }
    static Quaternion& GrabOrientation(PlayerComponent& p) { return p.m_grab.m_grab_orientation; }
    static bool& GroundPound(PlayerComponent& p) { return p.m_jump.m_ground_pound; }
    static f32& HeadOffTime(PlayerComponent& p) { return p.m_head.m_head_off_time; }
    static bool& HeadThrown(PlayerComponent& p) { return p.m_head.m_head_thrown; }
    static f32& Health(PlayerComponent& p) { return p.m_vitals.m_health; }
    static GameObject*& HeldObject(PlayerComponent& p) { return p.m_grab.m_held_object; }
    static f32& HitFlash(PlayerComponent& p) { return p.m_vitals.m_hit_flash; }
    static i32& HoldAxis(PlayerComponent& p) { return p.m_grab.m_hold_axis; }
    static bool& Idle(PlayerComponent& p) { return p.m_locomotion.m_idle; }
    // The component's own BoundControls in m_link, separate from the fixture's controls source; a
    // test that calls UpdateCamera directly sets the movement here.
    static BoundControls& Input(PlayerComponent& p) { return p.m_link.m_input; }
    static bool& Juggernaut(PlayerComponent& p) { return p.m_locomotion.m_juggernaut; }
    static f32& JuggernautTime(PlayerComponent& p) { return p.m_locomotion.m_juggernaut_time; }
    static f32& JumpPressTime(PlayerComponent& p) { return p.m_jump.m_jump_press_time; }
    static f32& JumpTime(PlayerComponent& p) { return p.m_jump.m_jump_time; }
    static bool& Jumping(PlayerComponent& p) { return p.m_jump.m_jumping; }
    static std::list<ActiveLaserBeam>& LaserBeams(PlayerComponent& p) {
        return p.m_laser.m_laser_beams;
    }
    static f32& LaserCooldown(PlayerComponent& p) { return p.m_laser.m_laser_cooldown; }
    static std::list<GameObject>& LaserEndPoints(PlayerComponent& p) {
        return p.m_laser.m_laser_end_points;
    }
    // The firing flag lives in m_link, apart from the cooldown and beam lists kept in m_laser.
    static bool& LaserFiring(PlayerComponent& p) { return p.m_link.m_laser_firing; }
    static Vector& LastVelocity(PlayerComponent& p) { return p.m_jump.m_last_velocity; }
    // PunchState by reference, so a test can move a punch to any phase between frames.
    static PunchState& LeftPunch(PlayerComponent& p) { return p.m_punches.m_left_punch; }
    static bool& LeftPunching(PlayerComponent& p) { return p.m_punches.m_left_punching; }
    static bool& LightJump(PlayerComponent& p) { return p.m_jump.m_light_jump; }
    static i32& MeterSegments(PlayerComponent& p) { return p.m_meter.m_meter_segments; }
    // A trailing return type, because a function cannot return an array by value; the reference
    // keeps the array bound.
    static auto PartBrightness(PlayerComponent& p) -> f32 (&)[RobotLooks::kPartCount] {
        return p.m_looks.m_part_brightness;
    }
    static auto PartHidden(PlayerComponent& p) -> u8 (&)[RobotLooks::kPartCount] {
        return p.m_looks.m_part_hidden;
    }
    static auto PartHighlight(PlayerComponent& p) -> u8 (&)[RobotLooks::kPartCount] {
        return p.m_looks.m_part_highlight;
    }
    static f32& PartsCollisionTime(PlayerComponent& p) { return p.m_grab.m_parts_collision_time; }
    static std::string& PendingAnimation(PlayerComponent& p) { return p.m_pending_animation; }
    static f32& PendingAnimationDelay(PlayerComponent& p) { return p.m_pending_animation_delay; }
    // Set by a physics step message; the next frame is expected to clear it.
    static bool& PhysicsStepped(PlayerComponent& p) { return p.m_jump.m_physics_stepped; }
    static f32& Pitch(PlayerComponent& p) { return p.m_camera.m_pitch; }
    static i32& PowerLevel(PlayerComponent& p) { return p.m_link.m_power_level; }
    static f32& PunchResetTime(PlayerComponent& p) { return p.m_locomotion.m_punch_reset_time; }
    static bool& Regenerating(PlayerComponent& p) { return p.m_vitals.m_regenerating; }
    // Hold what the level and bullet handlers send back; these are stored even during a sequence.
    static GameObject*& ReplyObject(PlayerComponent& p) { return p.m_link.m_reply_object; }
    static bool& ReplyValid(PlayerComponent& p) { return p.m_link.m_reply_valid; }
    static PunchState& RightPunch(PlayerComponent& p) { return p.m_punches.m_right_punch; }
    static Component*& SoundPlayer(PlayerComponent& p) { return p.m_link.m_sound_player; }
    static GameObject*& ThrowTarget(PlayerComponent& p) { return p.m_grab.m_throw_target; }
    static bool& Touching(PlayerComponent& p) { return p.m_jump.m_touching; }
    static bool& WalkingForward(PlayerComponent& p) { return p.m_locomotion.m_walking_forward; }
    static f32& Yaw(PlayerComponent& p) { return p.m_camera.m_yaw; }
};
