/*
 * Drives the player's robot each frame and routes its messages. The constructor builds a set of
 * helpers around one shared link (looks, camera, vitals, locomotion, jump, punches, head, meter,
 * grab, laser), and most methods here forward to one of them. Update picks one path per frame from
 * the vitals and the globals g_player_mode and g_player_cutscene: the death sequence, the hold
 * that takes control away (mode 1 enters it, 2 keeps it, 3 ends it and sets 0), or player control
 * in mode 0. HandleMessage files replies to the robot's queries with the link, then, outside
 * cutscenes, handles collisions, physics steps, power-ups and experience.
 */
#include "player/player_component.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PhysX/physx_component.h"
#include "animation/animation_controller.h"
#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/collision.h"
#include "game/controls_source.h"
#include "game/input_state.h"
#include "game/laser_beam_info.h"
#include "graphics/particle_system_cpu.h"
#include "platform/physics/types.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"
#include "player/player_process.h"
#include "player/robot_clips.h"
#include "player/robot_contact.h"
#include "player/robot_sounds.h"

namespace {

using robot_clips::kDefaultBlend;
using robot_clips::kIdleSpeed;
using robot_clips::kTrackFade;

constexpr f32 kDieSpeed = 0.5f;
constexpr f32 kFadeInDelay = 0.1f;
constexpr f32 kGroundBelow = -5.9f;
constexpr f32 kLaserBeamWidth = 3.0f;
constexpr u32 kFrozenPosition = physics::body_flag::kFrozenPosX | physics::body_flag::kFrozenPosY |
                                physics::body_flag::kFrozenPosZ;

} // namespace

PlayerComponent::PlayerComponent(std::string objectType, ControlsSource* controls, bool editorTest)
    : DefinitionComponent(std::move(objectType)), m_editor_test(editorTest),
      m_link(*this, controls), m_looks(m_link), m_camera(m_link), m_vitals(m_link, m_looks),
      m_locomotion(m_link), m_jump(m_link, m_locomotion), m_punches(m_link, m_looks, m_camera),
      m_head(m_link), m_meter(m_link), m_grab(m_link, m_camera, m_head, m_laser),
      m_laser(m_link, m_camera, m_head, m_grab, m_locomotion, m_jump) {}

PlayerComponent::~PlayerComponent() {
    // The deletion request carries a LaserBeamInfo with its width set to kLaserBeamWidth, sent to
    // the graphics process as the component goes away.
    LaserBeamInfo beams;
    beams.m_width = kLaserBeamWidth;
    MessageOf<MSG_GRAPHICS_LASER_BEAM_DELETION> deletion(beams);
    SendMessage(&deletion, HANDLER_GRAPHICS_PROCESS);
    m_pending_animation.clear();
}

// Identity without an owner. Callers hold the result in a local that mouse look may change later
// in the frame.
Quaternion PlayerComponent::Heading() const {
    if (owner == nullptr) {
        return Quaternion{};
    }
    // The object's base turn is kept in the orientation stored after its own.
    return Math::QuaternionMultiply(Math::QuaternionInverse(owner->lastOrientation),
                                    owner->orientation);
}

void PlayerComponent::Initialize() {
    // The component announces itself to these five processes, which reply through HandleMessage.
    for (const u32 to : {HANDLER_AI_VIEW_PROCESS, HANDLER_BULLET_PROCESS, HANDLER_BUILDING_PROCESS,
                         HANDLER_PHYSX_PROCESS, HANDLER_GAME_LOGIC_PROCESS}) {
        MessageOf<MSG_PLAYER_COMPONENT> announce(this);
        SendMessage(&announce, to);
    }
    if (owner != nullptr) {
        m_link.SetAnimation(dynamic_cast<AnimationController*>(
            owner->GetComponent(ComponentType::AnimationController)));
        m_link.SetSoundPlayer(owner->GetComponent(ComponentType::SoundPlayer));
        robot_sounds::Preload(m_link.Audio(), *owner, m_link.SoundPlayer());
        // The hum starts on the first Update rather than here, after Preload has run.
        m_hum_pending = true;
    }
    if (AnimationController* const anim = m_link.Animation()) {
        anim->SetAnimationSpeed("Idle", kIdleSpeed);
    }
    if (m_link.Controls() != nullptr) {
        m_link.Controls()->ResetState();
    }
    if (owner != nullptr) {
        sys::Log() << "PlayerComponent::Initialize: robot at " << owner->position.x << ", "
                   << owner->position.y << ", " << owner->position.z;
    }
}

// Arms one clip. A delay of zero or less never plays, because PlayPendingAnimation returns at once
// in that case.
void PlayerComponent::PlayAfter(const std::string& clip, f32 delay) {
    m_pending_animation = clip;
    m_pending_animation_delay = delay;
}

void PlayerComponent::PlayPendingAnimation(float dt) {
    if (m_pending_animation_delay <= 0.0f) {
        return;
    }
    // The clip starts once, on the frame the countdown reaches zero or below. If there is no
    // animation controller on that frame, the clip is dropped.
    m_pending_animation_delay -= dt;
    AnimationController* const anim = m_link.Animation();
    if (m_pending_animation_delay <= 0.0f && anim != nullptr) {
        anim->PlayAnimation(0, m_pending_animation, kDefaultBlend);
        anim->ResumeAnimation(m_pending_animation);
    }
}

void PlayerComponent::Update(float dt) {
    if (m_hum_pending && owner != nullptr) {
        m_hum_pending = false;
        robot_sounds::StartHum(m_link.Audio(), *owner, m_link.SoundPlayer());
    }
    PlayPendingAnimation(dt);
    Quaternion heading = Heading();
    // A dying robot falls only after a hold: while HoldBeforeFall holds, CountHold counts it down.
    // Once the count is done, mode 3 is set and Die plays at kDieSpeed, and the frame goes on
    // below, so the hold step sees mode 3. After that, DeathStep takes every frame.
    if (m_vitals.Dying()) {
        if (!m_vitals.HoldBeforeFall()) {
            DeathStep(dt);
            return;
        }
        if (m_vitals.CountHold(dt)) {
            g_player_mode = 3;
            if (AnimationController* const anim = m_link.Animation()) {
                anim->PlayAnimation(0, "Die", kDefaultBlend);
                anim->ResumeAnimation("Die");
                anim->SetAnimationSpeed("Die", kDieSpeed);
            }
        }
    }
    // In a cutscene the health meter and the sequence camera still update; mode 0 stops there, and
    // any other mode runs the hold step.
    if (g_player_cutscene) {
        // A sequence may start while the jets lift the robot; they do not burn through it.
        m_jump.ShowFootJets(false);
        UpdateHealthMeter();
        m_camera.FaceSequence(heading);
        if (g_player_mode == 0) {
            return;
        }
        HoldStep(dt, heading);
        return;
    }
    // Mode 0 is player control; every other mode goes through the hold step.
    if (g_player_mode == 0) {
        PlayerControlStep(dt, heading);
        return;
    }
    HoldStep(dt, heading);
}

void PlayerComponent::DeathStep(float dt) {
    Quaternion heading = Heading();
    UpdateHealthMeter();
    m_looks.HighlightAll(false);
    UpdateMouseLook(heading);
    UpdateCamera(dt, heading);
    const AnimationController* const anim = m_link.Animation();
    // Nothing further happens until the Die clip finishes, and never without an animation
    // controller. The camera keeps following in the meantime.
    if (anim == nullptr || !anim->IsAnimationFinished("Die")) {
        return;
    }
    // On the first finished frame a normal game starts a fade out. An endless game instead reports
    // the experience to the UI and starts no fade, so FadeStarted stays false and this branch runs
    // again on each later frame.
    if (!m_vitals.FadeStarted()) {
        if (!m_link.Endless()) {
            m_vitals.StartFade();
            MessageOf<MSG_GRAPHICS_FADE_OUT> fade(1.0f);
            SendMessage(&fade, HANDLER_GRAPHICS_PROCESS);
        } else {
            MessageOf<MSG_PLAYER_XP> report(m_experience);
            SendMessage(&report, HANDLER_UI_PROCESS);
        }
        return;
    }
    // The respawn waits until CountFade reports the fade done. The robot is then put at a fixed
    // point with no turn, the view and vitals are reset, and the fade in is sent kFadeInDelay
    // later.
    if (!m_vitals.CountFade(dt)) {
        return;
    }
    if (owner != nullptr) {
        owner->SetPosition(Vector(-50.0f, 75.0f, -55.0f));
        owner->SetOrientation(Quaternion{});
        sys::Log() << "PlayerComponent: the robot comes back at " << owner->position.x << ", "
                   << owner->position.y << ", " << owner->position.z;
    }
    m_camera.ResetView();
    m_vitals.Respawn();
    MessageOf<MSG_GRAPHICS_FADE_IN> fade(0.5f);
    SendMessage(&fade, HANDLER_GRAPHICS_PROCESS, kFadeInDelay);
}

// Puts the robot at rest for a hold. Rotation layers 1 and 2 turn back to angle 0 over 0.5, Idle
// plays, and tracks 1 and 4 fade out if they are on. The helpers then drop punches, held objects,
// the laser and the foot jets.
void PlayerComponent::EnterHold() {
    m_looks.HighlightAll(false);
    if (AnimationController* const anim = m_link.Animation()) {
        for (const u32 layer : {1u, 2u}) {
            anim->SetRotationDuration(layer, 0.5f);
            anim->SetRotationAngle(layer, 0.0f);
        }
        anim->SetAnimationSpeed("Idle", kIdleSpeed);
        anim->PlayAnimation(0, "Idle", kDefaultBlend);
        anim->ResumeAnimation("Idle");
        for (const u32 track : {1u, 4u}) {
            if (anim->IsTrackEnabled(track)) {
                anim->DisableTrack(track, kTrackFade);
            }
        }
    }
    m_punches.EnterHold();
    m_locomotion.SetForwardTapTime(1.0f);
    m_grab.ReleaseForHold();
    m_laser.StopForHold();
    m_jump.ShowFootJets(false);
    m_looks.ResetBrightness();
}

// Undoes the hold's slower settings: rotation layers go back to 0.1 and the forward tap time from
// 1 back to 0.5.
void PlayerComponent::LeaveHold() {
    if (AnimationController* const anim = m_link.Animation()) {
        anim->SetRotationDuration(1, 0.1f);
        anim->SetRotationDuration(2, 0.1f);
    }
    m_punches.LeaveHold();
    m_locomotion.SetForwardTapTime(0.5f);
}

void PlayerComponent::HoldStep(float dt, Quaternion& heading) {
    // Mode 1 becomes 2 in the same call, so EnterHold runs once per hold.
    if (g_player_mode == 1) {
        EnterHold();
        g_player_mode = 2;
    }
    if (g_player_mode == 2) {
        // While the hold lasts, punch input is forced up and the head regrows at twice the frame
        // time.
        m_link.SetControl(CONTROL_PUNCH, INPUT_UP);
        m_punches.ReleaseStoppedArms();
        UpdateHeadRegrowth(2.0f * dt);
    }
    // Outside cutscenes, modes below 3 keep the meter, jump and camera going, so UpdateCamera can
    // run twice in one frame together with the call below.
    if (g_player_mode < 3 && !g_player_cutscene) {
        UpdateHealthMeter();
        UpdateJump(dt, heading);
        UpdateCamera(dt, heading);
    }
    // Mode 3 ends the hold in this same frame. Update reaches this step only with a nonzero mode,
    // so mode 0 here means the hold has just ended, and handedBack logs it.
    if (g_player_mode == 3) {
        LeaveHold();
        g_player_mode = 0;
    }
    const bool handedBack = g_player_mode == 0;
    if (!g_player_cutscene) {
        UpdateMouseLook(heading);
        UpdateCamera(dt, heading);
    }
    if (handedBack && owner != nullptr) {
        const Vector& eye = m_camera.Eye();
        sys::Log() << "PlayerComponent: the player steers the robot at " << owner->position.x
                   << ", " << owner->position.y << ", " << owner->position.z << "; camera eye "
                   << eye.x << ", " << eye.y << ", " << eye.z;
    }
    if (AnimationController* const anim = m_link.Animation()) {
        anim->SetAnimationSpeed("Idle", kIdleSpeed);
    }
}

void PlayerComponent::StartPunches(float dt, Quaternion& heading) {
    const BoundControls& input = m_link.Input();
    const bool punchPressed = input.m_controls[CONTROL_PUNCH] == INPUT_PRESSED;
    // Rocket punches need power level 5 or more and the left control held.
    const bool rocket = m_link.PowerLevel() >= 5 && input.m_left_control != 0;
    const bool rightStarted = punchPressed && m_punches.StartRight(rocket);
    m_punches.StepRight(dt, heading);
    UpdateGrab(dt);
    // The right arm is tried first and the left only if the right did not start, so one press
    // starts at most one punch. The grab update runs between the two arms' steps.
    const bool leftStarted = punchPressed && !rightStarted && m_punches.StartLeft(rocket);
    if ((rightStarted || leftStarted) && owner != nullptr) {
        sys::Log() << "PlayerComponent: punches with the " << (rightStarted ? "right" : "left")
                   << " at " << owner->position.x << ", " << owner->position.y << ", "
                   << owner->position.z;
    }
    m_punches.StepLeft(dt, heading);
}

void PlayerComponent::PlayerControlStep(float dt, Quaternion& heading) {
    // Without input read, the whole controlled frame is skipped.
    if (!m_link.ReadInput()) {
        return;
    }
    // The jump clears the vertical speed of a robot on the ground; how it moved before
    // tells whether it still rests there.
    const f32 verticalSpeed = owner != nullptr ? owner->velocity.y : 0.0f;
    UpdateJump(dt, heading);
    Vector move;
    UpdateLocomotion(move, dt, heading);
    // Steering counts as any movement input other than the zero vector.
    m_locomotion.NoteSteering(!(m_link.Input().m_movement == Vector(0.0f, 0.0f, 0.0f)));
    UpdateMouseLook(heading);
    UpdateLaser(dt);
    UpdateHealthMeter();
    // Without an animation controller the robot is not steered.
    if (m_link.Animation() == nullptr) {
        return;
    }
    StartPunches(dt, heading);
    UpdateCamera(dt, heading);

    // Health regenerates, is reported and is checked against the death threshold, in that order,
    // before the hit flash.
    m_vitals.Regenerate(dt);
    m_vitals.Report();
    m_vitals.CheckDeath(m_link.DeathThreshold());
    m_vitals.HitFlash(dt, RobotPunches::Glowing(m_punches.Right()),
                      RobotPunches::Glowing(m_punches.Left()));
    // The jump gets the vertical speed read before UpdateJump could clear it.
    m_jump.EndFrame(verticalSpeed);

    if (owner == nullptr) {
        return;
    }
    if (auto* body = dynamic_cast<PhysXComponent*>(owner->GetComponent(ComponentType::Physics))) {
        // Position freezing on all three axes is lifted on every controlled frame.
        body->ClearBodyFlags(kFrozenPosition);
    }
    if (m_link.Endless()) {
        // In endless games the damage rate keeps growing with time.
        m_vitals.GrowDamageRate(dt);
    }
}

void PlayerComponent::TakeDamage(float amount) {
    m_vitals.TakeDamage(amount);
}

void PlayerComponent::UpdateLocomotion(Vector& move, float dt, const Quaternion& heading) {
    m_locomotion.Update(move, dt, heading, m_jump);
}

void PlayerComponent::UpdateJump(float dt, const Quaternion& /*heading*/) {
    m_jump.Update(dt);
}

bool PlayerComponent::Punch(float dt, const Quaternion& heading, PunchState& punch,
                            const std::string& side, u32 track, u32 part) {
    return m_punches.Punch(dt, heading, punch, side, track, part);
}

void PlayerComponent::UpdateGrab(float dt) {
    m_grab.Update(dt);
}

void PlayerComponent::UpdateLaser(float dt) {
    m_laser.Update(dt);
}

void PlayerComponent::UpdateHealthMeter() {
    m_meter.Update(m_vitals.Health(), m_vitals.MaxHealth());
}

void PlayerComponent::UpdateHeadRegrowth(float dt) {
    m_head.Regrow(dt);
}

void PlayerComponent::AttachHeldObject() {
    m_grab.AttachHeldObject();
}

void PlayerComponent::IncreasePowerLevel() {
    // Capped at kMaxPowerLevel. The building process is told even when the level was already at
    // the cap.
    m_link.SetPowerLevel(std::min(m_link.PowerLevel() + 1, kMaxPowerLevel));
    m_link.SendBare(MSG_PLAYER_POWER_LEVEL, HANDLER_BUILDING_PROCESS);
}

void PlayerComponent::UpdateLaserBeam(ActiveLaserBeam& beam) {
    m_laser.UpdateBeam(beam);
}

void PlayerComponent::UpdateMouseLook(Quaternion& heading) {
    m_camera.MouseLook(heading, m_locomotion.Juggernaut(), m_vitals.Dying());
}

void PlayerComponent::UpdateCamera(float dt, const Quaternion& heading) {
    m_camera.Update(dt, heading);
}

Vector PlayerComponent::Orbit() const {
    return m_camera.Orbit();
}

void PlayerComponent::HandleMessage(BaseMessage* msg, u32 /*fromId*/) {
    if (msg == nullptr) {
        return;
    }
    // Replies to the robot's own queries are kept in a sequence too, so what a hold made is
    // still known afterwards.
    switch (msg->type) {
    // Replies are filed even during cutscenes. A reply without a value passes null or false on.
    case MSG_AI_OBJECT:
        m_link.AnswerObject(ValueFor<MSG_AI_OBJECT>(*msg, nullptr));
        return;
    case MSG_BUILDING:
        m_link.AnswerObject(ValueFor<MSG_BUILDING>(*msg, nullptr));
        return;
    case MSG_LEVEL_OBJECT_CREATED:
        m_link.AnswerObject(ValueFor<MSG_LEVEL_OBJECT_CREATED>(*msg, nullptr));
        return;
    case MSG_AI_OBJECT_VALID:
        m_link.AnswerValid(ValueFor<MSG_AI_OBJECT_VALID, bool>(*msg, false));
        return;
    case MSG_BUILDING_VALID:
        m_link.AnswerValid(ValueFor<MSG_BUILDING_VALID, bool>(*msg, false));
        return;
    case MSG_BULLET_VALID:
        m_link.AnswerValid(ValueFor<MSG_BULLET_VALID, bool>(*msg, false));
        return;
    case MSG_PARTICLE_SYSTEM:
        m_link.AnswerParticleSystem(ValueFor<MSG_PARTICLE_SYSTEM>(*msg, nullptr));
        return;
    default:
        break;
    }
    // Everything below is ignored while a cutscene runs.
    if (g_player_cutscene) {
        return;
    }
    switch (msg->type) {
    case MSG_PHYSICS_COLLISION:
        if (const Collision* contact = PayloadFor<MSG_PHYSICS_COLLISION>(*msg)) {
            Contact(*contact);
        }
        break;
    case MSG_PHYSICS_UPDATE:
        m_jump.NoteStep();
        break;
    case MSG_PLAYER_POWERUP_LEVEL_INCREASE:
        IncreasePowerLevel();
        break;
    case MSG_PLAYER_XP:
        // Experience gains a fifth of each report; for example, 12.5 adds 2.5. A total of exactly
        // zero shows no text.
        m_experience += ValueFor<MSG_PLAYER_XP>(*msg, 0.0) * 0.2;
        if (m_experience != 0.0) {
            MessageOf<MSG_BUILDING_COUNT> text(MoneyText(m_experience));
            SendMessage(&text, HANDLER_UI_PROCESS);
        }
        break;
    default:
        break;
    }
}

void PlayerComponent::Contact(const Collision& contact) {
    const PhysXComponent* const otherBody = robot_contact::OtherBody(contact, owner);
    GameObject* const other = otherBody != nullptr ? otherBody->owner : nullptr;
    if (other == nullptr || owner == nullptr) {
        return;
    }
    const ObjectKind& kind = otherBody->Kind();
    // A contact with a ground-like object counts as touching the ground only when its point lies
    // at least 5.9 below the robot's position. With the robot at y 10, a point at y 4.1 or lower
    // counts.
    if (contact.m_kind != Collision::kNone) {
        const bool ground = kind.Is(ObjectTypeId::kInvisiblePlane) ||
                            other->GetComponent(ComponentType::Building) != nullptr ||
                            kind.In(TypeFamily::kBuilding) ||
                            kind.Is(ObjectTypeId::kAIGroundTank) ||
                            kind.Is(ObjectTypeId::kAIGroundTankObjective) ||
                            kind.In(TypeFamily::kCoilFence) || kind.In(TypeFamily::kGateBlocker);
        if (ground && contact.m_point.y - owner->position.y <= kGroundBelow) {
            m_jump.TouchGround();
        }
    }
    // The check runs for kNone contacts too, and hurts only when crt::Rand() is a multiple of 10.
    if (kind.In(TypeFamily::kGateBlocker) && crt::Rand() % 10 == 0) {
        TakeDamage(0.5f);
        m_link.Blur(0.05f);
        m_link.Effect("ElectricSparks", contact.m_point);
        m_link.PlayOnce(robot_sounds::kElectricalExplosion,
                        robot_sounds::kElectricalExplosionVolume);
    }
}

// Formats money with comma-grouped dollars and two cent digits. For example, 1234567.891 rounds to
// 123456789 cents, giving dollar groups 567, 234 and 1, and the text $1,234,567.89.
std::string PlayerComponent::MoneyText(double value) {
    // Whole cents first, so 0.29 stays 29 cents and 0.999 becomes a dollar.
    const double cents = std::round(value * 100.0);
    double dollars = std::floor(cents / 100.0);
    const int rest = static_cast<int>(cents - dollars * 100.0);
    std::vector<int> groups;
    // A do-while, so zero dollars still gives one group and prints as $0.
    do {
        groups.push_back(static_cast<int>(std::fmod(dollars, 1000.0)));
        dollars = std::floor(dollars / 1000.0);
    } while (dollars >= 1.0);
    std::string text = "$";
    char buffer[8];
    // Groups are printed from the most significant down. All but the first are padded to three
    // digits, so 1005 dollars prints as $1,005.
    for (std::size_t i = groups.size(); i-- > 0;) {
        std::snprintf(buffer, sizeof buffer, i + 1 == groups.size() ? "%d" : ",%03d", groups[i]);
        text += buffer;
    }
    std::snprintf(buffer, sizeof buffer, ".%02d", rest);
    return text + buffer;
}
